/*
 * Holds the table of VELDAR.CFG's settings as one constant array of fields, built by three helpers
 * that each set the kind and the single member pointer that kind uses, leaving the others null.
 * ShellFields hands out the whole table and FindShellField looks a field up by its key.
 */
#include "config/ShellFields.h"

namespace kelmo::config {

namespace {

constexpr ShellField Choice(std::string_view key, std::string_view caption, ShellPage page,
                            int TShellSettings::*member) {
    // Choices and flags get no length limit.
    return {key, caption, page, ShellFieldKind::Choice, member, nullptr, nullptr, 0};
}

constexpr ShellField Flag(std::string_view key, std::string_view caption, ShellPage page,
                          bool TShellSettings::*member) {
    return {key, caption, page, ShellFieldKind::Flag, nullptr, member, nullptr, 0};
}

// A text written as a setting line that starts with `line`: the line's limit leaves this much for the value.
constexpr ShellField Text(std::string_view key, std::string_view caption, ShellPage page,
                          std::string TShellSettings::*member, std::string_view line) {
    // A text's limit is what its setting line leaves after the line's own start: a 10-character
    // start would leave 245 bytes for the value.
    return {key, caption, page, ShellFieldKind::Text, nullptr, nullptr, member, ShellLineLimit - line.size()};
}

using S = TShellSettings;
using P = ShellPage;

// The order of the entries is the order in which pages and documents show them; a new setting must
// also be counted in the array's size.
constexpr std::array<ShellField, 14> Fields{{
    Choice("emulation", "Domyślna emulacja polskich liter", P::Emulation, &S::emulation),
    Flag("leftAlt", "Polskie znaki również z lewym klawiszem ALT", P::Emulation, &S::leftAlt),
    Flag("binderyLogin", "Logowanie w trybie bindery", P::Login, &S::binderyLogin),
    Flag("showLoginScript", "Pokaż okno loginscryptu", P::Login, &S::showLoginScript),
    Text("loginServer", "Loguj zawsze do serwera:", P::Login, &S::loginServer, ShellLine::LoginServer),
    Text("batchPath", "Katalog plików wsadowych (.bat)", P::Paths, &S::batchPath, ShellLine::BatchPath),
    Text("defaultDirectory", "Domyślny katalog roboczy", P::Paths, &S::defaultDirectory, ShellLine::DefaultDirectory),
    Text("switcherDirectory", "Katalog plików roboczych przełącznika programów", P::Paths, &S::switcherDirectory,
         ShellLine::Switcher),
    Flag("history", "Włącz globalny zapis histori wykonań programów", P::History, &S::history),
    Text("historyPath", "Plik historii", P::History, &S::historyPath, ShellLine::History),
    Flag("graphicFrames", "Graficzne ramki", P::Advanced, &S::graphicFrames),
    Flag("noMasterEnvironment", "Nie używaj głównej kopi środowiska pod Windows", P::Advanced, &S::noMasterEnvironment),
    Flag("minimalVersion", "Wersja minimalna", P::Advanced, &S::minimalVersion),
    Flag("loadResponder", "Ładuj responder", P::Advanced, &S::loadResponder),
}};

} // namespace

const std::array<ShellField, 14>& ShellFields() {
    return Fields;
}

// A linear search with an exact, case-sensitive compare. The pointer points into the static table,
// so it stays valid for the whole program.
const ShellField* FindShellField(std::string_view key) {
    for (const ShellField& field : Fields)
        if (field.key == key)
            return &field;
    return nullptr;
}

} // namespace kelmo::config

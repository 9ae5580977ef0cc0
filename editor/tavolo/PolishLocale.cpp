/*
 * Sets up Polish for the editor in two phases and turns failures into Polish text.
 * PreparePolishEnvironment edits environment variables and must run before the application object
 * exists. InstallPolishLocale runs after it, setting Qt's default locale and installing the
 * translations. FailureText uses PolishSystemError to name errno-style system errors in Polish
 * ahead of the exception's own message.
 */
#include "editor/tavolo/PolishLocale.h"
#include "editor/tavolo/LoadQuestions.h"

#include "gui/Translations.h"

#include <QApplication>
#include <QLocale>
#include <system_error>

namespace kelmo::editor {

namespace {

constexpr const char* PolishLocaleName = "pl_PL.UTF-8";

// The system errors a file operation of the editor meets, in Polish.
const char* PolishSystemError(std::errc code) {
    // Only the codes listed here have a Polish name. Any other code gives nullptr, which
    // FailureText turns into a numbered generic message.
    switch (code) {
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
        return "brak uprawnień";
    case std::errc::no_such_file_or_directory:
        return "nie ma takiego pliku ani katalogu";
    case std::errc::no_space_on_device:
        return "brak miejsca na dysku";
    case std::errc::read_only_file_system:
        return "dysk tylko do odczytu";
    case std::errc::file_exists:
        return "plik już istnieje";
    case std::errc::is_a_directory:
        return "to jest katalog";
    case std::errc::not_a_directory:
        return "ścieżka nie prowadzi do katalogu";
    case std::errc::device_or_resource_busy:
    case std::errc::text_file_busy:
        return "plik jest zajęty";
    case std::errc::file_too_large:
        return "plik jest za duży";
    case std::errc::filename_too_long:
        return "za długa nazwa pliku";
    case std::errc::io_error:
        return "błąd wejścia-wyjścia";
    case std::errc::too_many_files_open:
        return "za dużo otwartych plików";
    default:
        return nullptr;
    }
}

} // namespace

void PreparePolishEnvironment() {
    // LC_ALL would outweigh the categories set below: its choice moves to LANG, where it still rules the rest.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    // These two categories are set only after LC_ALL is gone, so they take effect while LANG still
    // decides every other category.
    qputenv("LC_TIME", PolishLocaleName);
    qputenv("LC_MESSAGES", PolishLocaleName);
}

void InstallPolishLocale(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    gui::installPolishTranslations(app);
}

QString FailureText(const std::exception& error) {
    const QString text = MessageText(error.what());
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    // Only the generic and system categories carry values that map onto std::errc. An error of
    // another category, or an exception that is not a system_error, keeps its plain text.
    if (!system ||
        (system->code().category() != std::generic_category() && system->code().category() != std::system_category()))
        return text;
    const char* polish = PolishSystemError(static_cast<std::errc>(system->code().value()));
    // An unlisted value, say 9999, gives "błąd systemu nr 9999". Either way the exception's own
    // text follows in parentheses on a new line.
    const QString named =
        polish ? QString::fromUtf8(polish) : QString::fromUtf8("błąd systemu nr %1").arg(system->code().value());
    return named + "\n(" + text + ")";
}

} // namespace kelmo::editor

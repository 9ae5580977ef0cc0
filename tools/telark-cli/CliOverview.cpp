/*
 * Prints every listed station's screen over a single control connection. PrintOverview asks the
 * module for the station list and, once, for the password, then captures each station in turn
 * through a tile session in capture mode, printing each as text at once or collecting it for one
 * JSON array. A connection that closes mid-capture stops the loop; what was taken is still printed
 * before the error is told.
 */
#include "tools/telark-cli/CliOverview.h"

#include "base/Utf8Text.h"
#include "terminal/overview/TSharedChannel.h"
#include "terminal/overview/TTileSession.h"
#include "terminal/protocol/TextWords.h"
#include "terminal/session/TControlConnection.h"
#include "tools/telark-cli/CliText.h"
#include "tools/telark-cli/TCliSessionUi.h"
#include "tools/telark-cli/TelarkCli.h"
#include "tools/telark-cli/TelarkCliOptions.h"

#include <QEventLoop>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <sstream>

namespace kelmo::terminal {

namespace {

// One station's result: failure is set when no screen was taken, and the screen fields are then
// not printed.
struct TStationScreen {
    std::string entry; // Windows-1250
    std::optional<QString> failure;
    bool wantsPassword = false; // refused without the password the module asked for
    TDisplayCells cells{};
    bool mazovia = false;
    int cursorColumn = 0;
    int cursorRow = 0;
};

// One station's screen, taken as the overview takes it on one connection.
TStationScreen Capture(TControlConnection& connection, const std::string& entry,
                       const std::optional<std::string>& password, const TCliOptions& options) {
    TStationScreen result;
    result.entry = entry;
    TSharedChannel channel(connection);
    TTileSession session(channel, entry, TTileMode::Capture);
    session.SetPassword(password);
    session.SetTimings(TTileTimings{options.timeoutMs, options.settleMs});
    QEventLoop loop;
    bool done = false;
    // Both signals end the wait; the lambdas are tied to the loop's lifetime.
    QObject::connect(&session, &TTileSession::captured, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&session, &TTileSession::failed, &loop, [&](TTileCondition condition, const QString& reason) {
        result.failure = reason;
        result.wantsPassword = condition == TTileCondition::NeedsPassword;
        done = true;
        loop.quit();
    });
    session.Start();
    // Start may already have captured or failed; exec would otherwise wait for a signal that has
    // already come.
    if (!done)
        loop.exec();
    // The screen is read even after a failure; a failed station's cells are not printed.
    const TScreenReceiver& screen = session.Screen();
    result.cells = screen.Cells();
    result.mazovia = screen.StationIsMazovia();
    result.cursorColumn = screen.CursorColumn();
    result.cursorRow = screen.CursorRow();
    return result;
}

std::vector<std::string> Lines(const TDisplayCells& cells) {
    std::vector<std::string> lines;
    // DisplayText's rows are split at line feeds into one JSON string each.
    std::istringstream text(DisplayText(cells));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string AddressOf(const std::string& entry) {
    // The second comma-separated word of the entry; the name is everything before the first comma,
    // or the whole entry when it has no comma.
    return ExtractWord(2, entry, ",");
}

void PrintText(const TStationScreen& station) {
    const std::string name = PrintableFromCp1250(station.entry.substr(0, station.entry.find(',')));
    const std::string address = PrintableFromCp1250(AddressOf(station.entry));
    if (station.failure) {
        std::printf("=== %s (%s): %s\n", name.c_str(), address.c_str(), station.failure->toUtf8().constData());
        return;
    }
    std::printf("=== %s (%s)\n", name.c_str(), address.c_str());
    std::fputs(DisplayText(station.cells).c_str(), stdout);
    std::fflush(stdout);
}

nlohmann::ordered_json Json(const TStationScreen& station) {
    nlohmann::ordered_json json;
    json["entry"] = base::Cp1250ToUtf8(station.entry);
    json["name"] = base::Cp1250ToUtf8(station.entry.substr(0, station.entry.find(',')));
    json["address"] = base::Cp1250ToUtf8(AddressOf(station.entry));
    json["ok"] = !station.failure.has_value();
    if (station.failure) {
        json["reason"] = station.failure->toStdString();
        return json;
    }
    // The code page is told so a reader knows which character set the station uses.
    json["codePage"] = station.mazovia ? "MAZOVIA" : "LATIN2";
    json["cursor"] = {{"column", station.cursorColumn}, {"row", station.cursorRow}};
    json["screen"] = Lines(station.cells);
    return json;
}

// The password for stations that need one, when the module asks for it: TELARK_PASSWORD, or with --password the
// terminal; nothing when neither gives one (those stations are then told as wanting it).
std::optional<std::string> PasswordIfWanted(TControlConnection& connection, TCliSessionUi& ui) {
    // An empty password is offered; a reply of 0 leads to asking the user, and any other reply or
    // a failed exchange gives no password.
    if (!connection.SendCommand(cmdPassword, 0) || !connection.SendString({}))
        return std::nullopt;
    const auto reply = connection.ReceiveReply();
    if (!reply || *reply != 0)
        return std::nullopt;
    return ui.AskPassword();
}

} // namespace

int PrintOverview(TControlConnection& connection, TCliSessionUi& ui, const TCliOptions& options) {
    std::vector<std::string> entries;
    // A failed send leaves the list empty, and the closed connection is then reported as lost.
    if (connection.SendCommand(cmdGetStationList, 0))
        entries = connection.ReceiveStringList();
    std::optional<std::string> password;
    if (connection.IsOpen())
        password = PasswordIfWanted(connection, ui);
    bool passwordMissing = false;
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    bool someFailed = false;
    bool lost = !connection.IsOpen();
    for (const std::string& entry : entries) {
        if (lost)
            break;
        const TStationScreen station = Capture(connection, entry, password, options);
        // The connection itself went: the station's failure is the connection's, told once below.
        if (!connection.IsOpen()) {
            lost = true;
            break;
        }
        someFailed = someFailed || station.failure.has_value();
        passwordMissing = passwordMissing || station.wantsPassword;
        if (options.json)
            all.push_back(Json(station));
        else
            PrintText(station);
    }
    if (password)
        std::fill(password->begin(), password->end(), '\0');
    // JSON is printed even when the connection was lost, so the screens already taken are not
    // dropped.
    if (options.json)
        std::printf("%s\n", all.dump(2).c_str());
    if (passwordMissing)
        std::fprintf(stderr, "telark-cli: some stations need the server's password (--password or "
                             "TELARK_PASSWORD)\n");
    if (lost) {
        std::fprintf(stderr, "telark-cli: connection to %s lost\n", options.host.toUtf8().constData());
        return cliConnectionError;
    }
    // Closed only on the normal path; a lost connection is already closed.
    connection.Close();
    return someFailed ? cliRefused : cliOk;
}

} // namespace kelmo::terminal

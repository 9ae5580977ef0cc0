/*
 * Builds three sample settings objects in memory and hands each to the configuration program's own
 * writer, so the demo files come out as that program saves them. The folders are made first
 * because the writers are given plain paths under them. Text with Polish letters is converted from
 * UTF-8 to code page 1250 before it goes into the objects.
 */
#include "tools/cfgtool/DemoFiles.h"

#include "base/Utf8Text.h"
#include "config/ShellHeader.h"
#include "config/ShellSettings.h"
#include "config/TerminalSettings.h"

namespace cfgtool {

namespace fs = std::filesystem;
using namespace kelmo::config;
using kelmo::base::Utf8ToCp1250;

void WriteDemoConfigFiles(const fs::path& serverFolder, const std::string& serverName) {
    const fs::path login = serverFolder / "SYS" / "LOGIN";
    const fs::path etc = serverFolder / "SYS" / "ETC";
    // create_directories does nothing for a folder that already exists, so running the demo again
    // does not fail at this step.
    fs::create_directories(login);
    fs::create_directories(etc);

    TShellSettings shell;
    shell.loginServer = serverName;
    shell.batchPath = "SYS:PUBLIC\\MENU";
    shell.switcherDirectory = "SYS:PUBLIC\\ALC";
    shell.history = true;
    shell.historyPath = "SYS:SYSTEM\\HISTORIA.LOG";
    WriteShellSettings((login / "VELDAR.CFG").string(), shell);

    TShellHeader header;
    // The literals in this source are UTF-8, so each line with Polish letters goes through
    // Utf8ToCp1250 first.
    header.SetLines({Utf8ToCp1250("Przedsiębiorstwo Handlowe ACME"), Utf8ToCp1250("Serwer " + serverName),
                     Utf8ToCp1250("Pomoc techniczna: wewn. 123")});
    header.SetShortHeader("ACME " + serverName);
    WriteShellHeader(header, (login / "VELDAR.HEA").string());

    TTerminalSettings terminal;
    terminal.download = "SYS:SYSTEM\\DOWNLOAD";
    terminal.upload = "SYS:SYSTEM\\UPLOAD";
    // Only the description needs converting; the other two text fields hold hexadecimal digits
    // only.
    terminal.lines = {TTerminalLine{true, {"00000001", "0000000080C8", "Sekretariat"}, {}},
                      TTerminalLine{true, {"00000001", "00001B2C3D4E", Utf8ToCp1250("Księgowość, pokój 12")}, {}}};
    WriteTerminalSettingsFile((etc / TerminalSettingsFileName).string(), terminal);
}

} // namespace cfgtool

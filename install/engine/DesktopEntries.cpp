/*
 * Builds the text of desktop entries and merged menus. InstalledDesktopEntry rewrites a packaged
 * .desktop file line by line; DesktopValue keeps values on one line, ExecArgument quotes the
 * program, and ExecArguments keeps the packaged field codes. MergedMenu escapes its names and file
 * names with XmlText. Nothing keeps state between calls.
 */
#include "install/engine/DesktopEntries.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace kelmo::install {

namespace {

// Text for a desktop entry value: one line, backslashes escaped.
std::string DesktopValue(const std::string& value) {
    // Newlines become the \n escape, and carriage returns and tabs become spaces, so a value
    // cannot start a new key line.
    std::string result;
    for (const char c : value) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '\n')
            result += "\\n";
        else if (c == '\r' || c == '\t')
            result += ' ';
        else
            result += c;
    }
    return result;
}

// A program path for Exec=: quoted, with the characters the quoting reserves escaped.
std::string ExecArgument(const std::string& path) {
    // Exec quoting comes first and DesktopValue second, so a backslash is doubled twice: a path
    // /a\b is written as "/a\\\\b", one level for the value unescape and one for Exec's quoting.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return DesktopValue(quoted + "\"");
}

std::string XmlText(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// The arguments of an Exec= value after its program (" %f"), empty when there are none.
std::string ExecArguments(const std::string& value) {
    // A quoted program ends at its closing quote, and each backslash skips the character after it;
    // an unquoted program ends at the first space. "\"/opt/x y\" %f" gives " %f", "prog %U" gives
    // " %U", and an unclosed quote gives nothing.
    std::size_t end = 0;
    if (!value.empty() && value.front() == '"') {
        end = 1;
        while (end < value.size() && value[end] != '"')
            end += value[end] == '\\' ? 2 : 1;
        end = std::min(end + 1, value.size());
    } else {
        end = value.find(' ');
        if (end == std::string::npos)
            end = value.size();
    }
    return value.substr(end);
}

} // namespace

std::string InstalledDesktopEntry(const std::string& packaged, const std::string& program, const std::string& icon,
                                  const std::string& categories) {
    std::istringstream in(packaged);
    std::string result;
    std::string line;
    bool mainGroup = false;
    // Lines split on \n lose a trailing \r, and every output line ends in \n.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A group header sets whether the keys below it belong to [Desktop Entry], and TryExec= is
        // written straight after that header. Packaged TryExec= lines are dropped in every group.
        if (line.starts_with('[')) {
            mainGroup = line == "[Desktop Entry]";
            result += line + "\n";
            if (mainGroup)
                result += "TryExec=" + DesktopValue(program) + "\n";
            continue;
        }
        // Exec= is rewritten in every group, action groups included, while Icon= and Categories=
        // change only in the main group. An empty categories argument keeps the packaged line.
        if (line.starts_with("Exec=")) {
            result += "Exec=" + ExecArgument(program) + ExecArguments(line.substr(5)) + "\n";
        } else if (line.starts_with("TryExec=")) {
            continue;
        } else if (mainGroup && line.starts_with("Icon=")) {
            result += "Icon=" + DesktopValue(icon) + "\n";
        } else if (mainGroup && line.starts_with("Categories=") && !categories.empty()) {
            result += "Categories=" + categories + "\n";
        } else {
            result += line + "\n";
        }
    }
    return result;
}

// Each run of characters other than ASCII letters and digits becomes one dash, and no dash opens
// or ends the result. "Kelmo – Ortana 2" gives "kelmo-ortana-2"; a name with no ASCII letter or
// digit gives "folder".
std::string MenuFolderSlug(const std::string& name) {
    std::string result;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80)
            result += static_cast<char>(std::tolower(u));
        else if (!result.empty() && result.back() != '-')
            result += '-';
    }
    while (!result.empty() && result.back() == '-')
        result.pop_back();
    return result.empty() ? "folder" : result;
}

std::string MenuDirectoryEntry(const std::string& name, const std::string& icon) {
    return "[Desktop Entry]\nType=Directory\nName=" + DesktopValue(name) + "\nIcon=" + DesktopValue(icon) + "\n";
}

std::string MergedMenu(const std::string& name, const std::string& directoryFile,
                       const std::vector<std::string>& entries) {
    // The folder's menu is nested in the Applications menu, and Include lists every entry file by
    // name.
    std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                       XmlText(name) + "</Name>\n    <Directory>" + XmlText(directoryFile) +
                       "</Directory>\n    <Include>\n";
    for (const std::string& file : entries)
        menu += "      <Filename>" + XmlText(file) + "</Filename>\n";
    menu += "    </Include>\n  </Menu>\n</Menu>\n";
    return menu;
}

} // namespace kelmo::install

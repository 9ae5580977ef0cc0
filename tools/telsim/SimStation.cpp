/*
 * Simulates a remote station as a DOS-like text screen: a history of up to 21 lines and an input
 * line edited by keystroke words, with a title, a frame and a status bar around them. Key edits
 * the input or calls Execute, which logs the line and adds a command's output. Work adds a line of
 * background output. Render draws it all into a TScreenImage, with CursorColumn and CursorRow
 * pointing into the prompt line. Lines are held as station bytes, already in the station's code
 * page.
 */
#include "tools/telsim/SimStation.h"

#include "terminal/protocol/TextWords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kelmo::telsim {

namespace {
using screenpack::MakeCell;
using screenpack::TScreenImage;

constexpr std::size_t Columns = screenpack::kScreenColumns;
constexpr std::size_t FirstTextRow = 2;
// TextRows counts all 21 rows inside the frame; Render shows at most 20 history lines so that the
// prompt always gets a row.
constexpr std::size_t TextRows = 21; // rows 2 to 22 inside the frame
constexpr std::size_t FirstTextColumn = 2;
constexpr std::size_t TextWidth = 76;
constexpr std::size_t MaxInput = 60;
constexpr std::uint8_t TitleAttr = 0x70;
constexpr std::uint8_t FrameAttr = 0x1B;
constexpr std::uint8_t TextAttr = 0x17;
constexpr std::uint8_t StatusAttr = 0x30;

// Writes bytes from column on one row, clipped at width and at the row's end, so from column 79
// only one byte lands.
void Put(TScreenImage& image, std::size_t column, std::size_t row, const std::string& bytes, std::uint8_t attr,
         std::size_t width = Columns) {
    for (std::size_t i = 0; i < bytes.size() && i < width && column + i < Columns; ++i)
        image.At(column + i, row) = MakeCell(static_cast<std::uint8_t>(bytes[i]), attr);
}

void Fill(TScreenImage& image, std::size_t row, std::uint8_t character, std::uint8_t attr) {
    for (std::size_t column = 0; column < Columns; ++column)
        image.At(column, row) = MakeCell(character, attr);
}

// Each char passes through unsigned char, because std::toupper takes only unsigned char values or
// EOF, and bytes above 0x7F are negative as char.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Pads with leading zeros up to width and leaves longer text as it is: Pad("1A", 8) is "0000001A".
std::string Pad(const std::string& hex, std::size_t width) {
    return hex.size() >= width ? hex : std::string(width - hex.size(), '0') + hex;
}
} // namespace

SimStation::SimStation(TSimStationConfig stationConfig, TSimCodePage stationCodePage, bool isLoggedIn)
    : config(std::move(stationConfig)), codePage(stationCodePage), loggedIn(isLoggedIn) {
    // The address is parsed from the station's own list entry, so it matches what the terminal
    // finds in the same text.
    address = terminal::StationAddressFromEntry(ListEntry());
    Reboot();
}

std::string SimStation::ListEntry() const {
    std::string label = config.description.empty() ? std::string("Stacja") : config.description;
    // The terminal finds the address after the first comma of the entry.
    std::replace(label.begin(), label.end(), ',', ' ');
    return label + "," + Pad(config.network, 8) + ":" + Pad(config.node, 12);
}

std::string SimStation::InfoText() const {
    return loggedIn ? "JKOWALSKI,VELDAR.EXE,540,6.22,0,80486" : ",VELDAR.EXE,573,7.10,1,PENTIUM";
}

void SimStation::Reboot() {
    lines.clear();
    input.clear();
    inputCursor = 0;
    lastKey = 0;
    keyboardLocked = false;
    // The description is held in Windows-1250 and is recoded to the station's page, while the
    // fixed prefix is encoded from UTF-8.
    lines.push_back(EncodeText("Zdalna stacja: ", codePage) + RecodeFromWindows1250(config.description, codePage));
    AddLine(IsMazovia() ? "Strona kodowa: Mazovia" : "Strona kodowa: Latin 2 (852)");
    AddLine("Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ.");
    AddLine("");
}

void SimStation::AddLine(const std::string& utf8) {
    lines.push_back(EncodeText(utf8, codePage));
    TrimLines();
}

void SimStation::TrimLines() {
    if (lines.size() > TextRows)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(TextRows));
}

void SimStation::Work(const std::string& time) {
    ++jobs;
    // Page counts run from 1 to 7: job 1 prints 2 pages, job 6 prints 7 and job 7 prints 1. The
    // noun takes one form for 1, one for 2 to 4 and one for 5 or more.
    const unsigned pages = jobs % 7 + 1;
    const char* noun = pages == 1 ? " strona" : pages <= 4 ? " strony" : " stron";
    AddLine(time + "  zadanie " + std::to_string(jobs) + ": wydruk faktury, " + std::to_string(pages) + noun +
            " - gotowe");
}

std::string SimStation::Prompt() const {
    return "C:\\>";
}

void SimStation::SetKeyboardLocked(bool locked) {
    keyboardLocked = locked;
}
void SimStation::SetClock(const std::string& time) {
    clock = time;
}

void SimStation::Key(std::uint16_t keystrokeWord) {
    lastKey = keystrokeWord;
    // The high byte of the word is the scan code and the low byte is the character; a zero
    // character means a key without one, told apart by its scan code alone.
    const auto scan = static_cast<std::uint8_t>(keystrokeWord >> 8);
    const auto character = static_cast<std::uint8_t>(keystrokeWord & 0xFF);
    if (character == 0x0D || character == 0x0A) {
        Execute();
    } else if (character == 0x08) {
        if (inputCursor > 0)
            input.erase(--inputCursor, 1);
    } else if (character == 0x1B) {
        input.clear();
        inputCursor = 0;
    } else if (character >= 0x20 && character != 0x7F) {
        if (input.size() < MaxInput)
            input.insert(inputCursor++, 1, static_cast<char>(character));
    } else if (character == 0) {
        switch (scan) {
        case 0x4B:
            inputCursor = inputCursor > 0 ? inputCursor - 1 : 0;
            break;
        case 0x4D:
            inputCursor = std::min(inputCursor + 1, input.size());
            break;
        case 0x47:
            inputCursor = 0;
            break;
        case 0x4F:
            inputCursor = input.size();
            break;
        case 0x53:
            if (inputCursor < input.size())
                input.erase(inputCursor, 1);
            break;
        case 0x48:
            input = lastCommand;
            inputCursor = input.size();
            break;
        case 0x50:
            input.clear();
            inputCursor = 0;
            break;
        default:
            break;
        }
    }
}

void SimStation::Execute() {
    // The line is logged as typed and only its upper-cased copy is matched; an empty line leaves
    // lastCommand as it was.
    lines.push_back(Prompt() + input);
    TrimLines();
    const std::string command = Upper(input);
    if (!input.empty())
        lastCommand = input;
    input.clear();
    inputCursor = 0;
    // Only leading spaces are dropped and the rest must equal a command exactly, so "  ver"
    // matches VER but "ver x" does not.
    const auto first = command.find_first_not_of(' ');
    const std::string word = first == std::string::npos ? std::string() : command.substr(first);
    if (word.empty())
        return;
    if (word == "CLS") {
        lines.clear();
    } else if (word == "VER") {
        AddLine("MS-DOS Wersja 6.22");
    } else if (word == "DIR") {
        AddLine(" Katalog C:\\");
        AddLine("VELDAR   EXE     84512 12-12-26  10:15");
        AddLine("ŻÓŁW     TXT      1024 12-12-26  10:16");
    } else {
        AddLine("Zła nazwa polecenia lub pliku");
    }
    lines.push_back({});
    TrimLines();
}

screenpack::TScreenImage SimStation::Render() const {
    TScreenImage image;
    image.StationCodePageFlag = IsMazovia();
    Fill(image, 0, ' ', TitleAttr);
    Put(image, 1, 0, EncodeText("VELDAR  •  ", codePage) + RecodeFromWindows1250(config.description, codePage),
        TitleAttr, 60);
    Put(image, 64, 0, IsMazovia() ? "[MAZOVIA]" : "[LATIN 2]", TitleAttr);
    for (std::size_t row = 1; row <= 23; ++row)
        Fill(image, row, ' ', TextAttr);
    // The horizontal edge repeats the first byte of the encoded line character 78 times, which
    // with the two corners makes 80 bytes; the side edges sit at columns 0 and 79.
    const std::string top =
        EncodeText("╔", codePage) + std::string(78, EncodeText("═", codePage)[0]) + EncodeText("╗", codePage);
    const std::string bottom =
        EncodeText("╚", codePage) + std::string(78, EncodeText("═", codePage)[0]) + EncodeText("╝", codePage);
    Put(image, 0, 1, top, FrameAttr);
    Put(image, 0, 23, bottom, FrameAttr);
    for (std::size_t row = 2; row <= 22; ++row) {
        Put(image, 0, row, EncodeText("║", codePage), FrameAttr);
        Put(image, 79, row, EncodeText("║", codePage), FrameAttr);
    }
    const std::size_t visible = std::min(lines.size(), TextRows - 1);
    std::size_t row = FirstTextRow;
    for (std::size_t i = lines.size() - visible; i < lines.size(); ++i)
        Put(image, FirstTextColumn, row++, lines[i], TextAttr, TextWidth);
    Put(image, FirstTextColumn, row, Prompt() + input, TextAttr, TextWidth);

    Fill(image, 24, ' ', StatusAttr);
    char key[16];
    // The last keystroke word shows as four hex digits, so 0x1C0D shows as 1C0D, and as dashes
    // before any key.
    std::snprintf(key, sizeof key, "%04X", lastKey);
    const std::string status =
        EncodeText(keyboardLocked ? " Klawiatura: ZABLOKOWANA" : " Klawiatura: odblokowana", codePage) +
        EncodeText("  │  Ostatni klawisz: ", codePage) + (lastKey ? key : "----");
    Put(image, 0, 24, status, StatusAttr);
    Put(image, 71, 24, clock, StatusAttr);
    return image;
}

std::uint8_t SimStation::CursorColumn() const {
    // The prompt is four bytes, so with the cursor at input byte 3 the column is 2 + 4 + 3 = 9.
    return static_cast<std::uint8_t>(FirstTextColumn + Prompt().size() + inputCursor);
}

std::uint8_t SimStation::CursorRow() const {
    return static_cast<std::uint8_t>(FirstTextRow + std::min(lines.size(), TextRows - 1));
}

} // namespace kelmo::telsim

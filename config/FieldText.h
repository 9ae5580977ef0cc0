#pragma once
// What a text field of the DOS side's files may hold, decided here for every editor of them (ortconf's fields,
// cfgtool's documents): the settings of VELDAR.CFG, the lines of VELDAR.HEA, and the values and station
// descriptions of telsrv.cfg. The shell prints them on the stations' screens and the server module reads them
// line by line, so a field holds printable characters only, no control character (0x00 to 0x1F, 0x7F DEL: an
// ESC would start a screen sequence on every station), and no more characters than its line can carry.
// Text is Windows-1250, one byte a character. Values read from a file are carried as they are; these rules apply
// to what an editor is given.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmo::config {

struct FieldTextProblem {
    enum class Kind { None, TooLong, ControlCharacter };
    Kind kind = Kind::None;
    std::size_t limit = 0;       // TooLong: the most characters the field takes
    std::size_t length = 0;      // TooLong: how many it was given
    std::size_t position = 0;    // ControlCharacter: where the first one stands, counted from 1
    unsigned char character = 0; // ControlCharacter: its code

    explicit operator bool() const { return kind != Kind::None; }
};

// The first thing that keeps the text out of its field; maxLength 0 sets no limit of length.
FieldTextProblem CheckFieldText(std::string_view text, std::size_t maxLength = 0);
// A character the fields refuse.
bool IsFieldControl(unsigned char c);
// "0x1B (ESC)": a control character's code and name.
std::string ControlCharacterName(unsigned char c);
// The problem as the configuration program says it, naming the field by its caption and the limit:
// "Pole „Loguj zawsze do serwera” nie może zawierać znaków sterujących (kody 0x00 do 0x1F i 0x7F): 0x1B (ESC)
// na pozycji 2." Empty for no problem.
std::string FieldTextMessage(std::string_view caption, const FieldTextProblem& problem);

} // namespace kelmo::config

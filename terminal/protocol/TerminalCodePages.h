#pragma once
// The older, three-code-page form of the Polish letter conversion that the remote terminal speaks:
// its ids differ from the menu module's, it has no "none" and no ISO Latin2, and converts one way only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::terminal {

class TerminalCodePages {
public:
    enum Id : std::uint8_t { tcpMazovia = 0, tcpLatin2 = 1, tcpWindows1250 = 2 };

    // Starts with Windows 1250 on both sides: the table is the identity.
    TerminalCodePages();

    // An id outside 0 to 2 on either side gives the identity table.
    void SetCodePages(int source, int target);
    int Source() const { return source; }
    int Target() const { return target; }

    std::string ToTarget(std::string_view text) const;
    void ToTarget(char& c) const;
    unsigned char ToTarget(unsigned char c) const;

private:
    int source = tcpWindows1250;
    int target = tcpWindows1250;
    std::array<unsigned char, 128> forward{};
};

} // namespace kelmo::terminal

// Writes seeds for the framing fuzzer: strings around the kept limit, the longest string, reply words of
// both signs, and streams that stop inside a value.

#include "terminal/protocol/ControlProtocol.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kelmo::terminal;

namespace {
// Lays out the fuzzer's input: the kinds byte, the count of cut sizes, the sizes, then the stream.
// The count is one byte, so the cut string must stay under 256 bytes.
void Write(const std::string& folder, const std::string& name, char pattern, const std::string& cuts,
           const std::string& stream) {
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << pattern << static_cast<char>(cuts.size()) << cuts << stream;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <seed folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    // Pattern 0 makes every value a reply word; cuts 1 and 5 split the 12-byte stream into pieces
    // of 1, 5 and 6 bytes, cutting inside the first two words.
    Write(folder, "replies", 0, "\x01\x05", EncodeReply(0) + EncodeReply(-2) + EncodeReply(0x7FFFFFFF));
    // All bits set: every value is a counted string; the 3-byte cut falls inside the first string,
    // and the empty string ends on its two length bytes.
    Write(folder, "strings", '\xFF', "\x03", EncodeCountedString("Serwer testowy") + EncodeCountedString(""));
    // Bits 0 and 2 give string, word, string; with no cuts the stream is one piece.
    Write(folder, "mixed", '\x05', "", EncodeCountedString("A,1:2") + EncodeReply(1) + EncodeCountedString("B,1:3"));
    // The cut sizes 16, 0 and 4 contain a zero byte, so their length is given explicitly; the
    // second string is one byte longer than the decoders keep.
    Write(folder, "at-limit", '\x03', std::string("\x10\x00\x04", 3),
          EncodeCountedString(std::string(MaxCountedString, 'a')) +
              EncodeCountedString(std::string(MaxCountedString + 1, 'b')) + EncodeReply(7));
    // 0xFFFF is the longest length two bytes can count; cuts 127 and 255 fall inside it.
    Write(folder, "longest", '\x01', "\x7F\xFF", EncodeCountedString(std::string(0xFFFF, 'c')) + EncodeReply(9));
    // Two length bytes and three of the eight characters, so the stream stops inside the string
    // with five bytes still missing; the cut of 2 ends the first piece right after the length.
    Write(folder, "cut-short", '\x01', "\x02", EncodeCountedString("abcdefgh").substr(0, 5));
    return 0;
}

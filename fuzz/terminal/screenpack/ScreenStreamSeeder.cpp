// Writes recorded streams of realistic screen changes, of every packet type, as seeds.

#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace kelmo::screenpack;

namespace {

// Returns false when the file cannot be opened, when fewer bytes were written than given, or when
// closing fails; an opened file is always closed.
bool WriteSeed(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // A default, blank image first; it is used only as a starting screen, since targets start at
    // index 1.
    const TScreenImage screens[] = {TScreenImage{}, EditorScreen(), DirectoryListingScreen(), ColourTestScreen()};
    bool ok = true;
    int n = 0;
    for (std::size_t a = 0; a < 4; ++a) {
        for (std::size_t b = 1; b < 4; ++b) {
            TScreenImage edited = screens[b];
            // One changed cell, so the second packet of each stream carries a small change on top
            // of the first.
            edited.At(5, 5) = MakeCell('#', 0x4F);
            // The last field alternates with the parity of a + b.
            const TPacketFrame frame{5, 5, (a + b) % 2 == 1};
            for (int kind = 0; kind < 3; ++kind) {
                std::vector<std::uint8_t> stream;
                // Kind 0 always gives a raw packet; kinds 1 and 2 add a packed or delta packet
                // only when the encoder returns one, else the stream holds just the second packet.
                if (kind == 0)
                    AppendPacket(stream, EncodeRawChange(screens[a], screens[b], frame));
                else if (auto packed = EncodePackedPacket(screens[a], screens[b], frame); kind == 1 && packed)
                    AppendPacket(stream, *packed);
                else if (auto delta = EncodeDeltaPacket(screens[a], screens[b], frame); kind == 2 && delta)
                    AppendPacket(stream, *delta);
                AppendPacket(stream, EncodeSmallestPacket(screens[b], edited, frame));
                // Every other seed ends with an end-of-session marker.
                if (n % 2 == 0)
                    AppendEndOfSession(stream);
                // 4 × 3 × 3 gives 36 seeds, seed0 to seed35; a failed write is remembered but the
                // rest are still written.
                ok = WriteSeed(dir, "seed" + std::to_string(n++), stream) && ok;
            }
        }
    }
    // Exit status 1 when any seed could not be written.
    return ok ? 0 : 1;
}

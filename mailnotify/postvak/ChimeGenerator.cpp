// Writes the notifier's default sound: a short two-note chime, 16-bit mono PCM at 22,050 Hz, made at
// build time so that the project ships no binary it did not make.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int SampleRate = 22050;

// Appends the low `bytes` bytes of value, least significant first, as RIFF requires. SampleRate
// 22050 (0x5622) in 4 bytes gives 22 56 00 00.
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// A bell-like note: a tone and its octave dying away.
void AddNote(std::vector<double>& samples, double start, double frequency, double length) {
    const double pi = std::acos(-1.0);
    // Positions are in samples: the second note at 0.15 s starts at sample 3307.
    const auto first = static_cast<std::size_t>(start * SampleRate);
    const auto count = static_cast<std::size_t>(length * SampleRate);
    // The buffer grows to hold the note, and notes are added into it, so overlapping notes sum.
    if (samples.size() < first + count)
        samples.resize(first + count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The attack rises linearly over 5 ms (about 110 samples), so the note does not start with
        // a click. The decay e^(-6t) falls to about 0.03 after 0.6 s.
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-t * 6.0);
        samples[first + i] +=
            envelope * (0.6 * std::sin(2 * pi * frequency * t) + 0.25 * std::sin(2 * pi * 2 * frequency * t));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chime-generator OUTPUT.WAV\n");
        return 2;
    }
    std::vector<double> samples;
    AddNote(samples, 0.0, 1318.5, 0.6);   // E6
    // The chime ends at sample 3307 + 16537 = 19844, about 0.9 s.
    AddNote(samples, 0.15, 1046.5, 0.75); // C6

    std::vector<unsigned char> pcm;
    for (double sample : samples) {
        // Each note peaks near 0.85, and where the notes overlap they can sum above 1. The samples
        // are therefore scaled by 0.7 and then clipped to [-1, 1].
        const double clipped = std::max(-1.0, std::min(1.0, sample * 0.7));
        // Casting through int16_t and then uint32_t keeps the two's-complement bits; PutLe writes
        // the low two bytes.
        PutLe(pcm, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(clipped * 32767))), 2);
    }
    std::vector<unsigned char> file;
    for (char c : {'R', 'I', 'F', 'F'})
        file.push_back(static_cast<unsigned char>(c));
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header, hence 36 plus the samples.
    PutLe(file, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        file.push_back(static_cast<unsigned char>(c));
    PutLe(file, 16, 4);
    PutLe(file, 1, 2); // PCM
    PutLe(file, 1, 2); // mono
    PutLe(file, SampleRate, 4);
    // Byte rate and block align for mono 16-bit audio: 2 bytes per sample.
    PutLe(file, SampleRate * 2, 4);
    PutLe(file, 2, 2);
    PutLe(file, 16, 2);
    for (char c : {'d', 'a', 't', 'a'})
        file.push_back(static_cast<unsigned char>(c));
    PutLe(file, static_cast<std::uint32_t>(pcm.size()), 4);
    file.insert(file.end(), pcm.begin(), pcm.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    // fclose is checked too, because buffered data can fail when it is flushed. Usage errors exit
    // with 2, file errors with 1.
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

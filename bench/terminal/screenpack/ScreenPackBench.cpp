// Applying screen packets, unpacking nibble streams and encoding, beside a memcpy of one 80 x 25 screen's
// 4,000 bytes measured in the same run, and beside a peer: LZ4 compressing and decompressing the same screen (the
// 4,000 bytes of its cell words). "x_lz4" is a packed packet's apply over LZ4's decompression of the screen it makes,
// or the encoder over LZ4's compression of that screen, both timed in the same run.

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace {

using namespace kelmo::screenpack;

// The baseline: copying one screen's 4,000 bytes, with DoNotOptimize on both buffers and
// ClobberMemory so the copy cannot be dropped or moved out of the loop.
void BM_Memcpy4000(benchmark::State& state) {
    std::array<std::uint8_t, 4000> from{};
    std::array<std::uint8_t, 4000> to{};
    from.fill(0x17);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BM_Memcpy4000);

// The three changes: a text editor screen appearing, a full directory listing replacing it, one typed character.
struct Change {
    // The screen before the change; the packets are built from this to next.
    TScreenImage previous;
    TScreenImage next;
};

Change EditorAppears() {
    return {TScreenImage{}, EditorScreen()};
}
Change ListingReplacesEditor() {
    return {EditorScreen(), DirectoryListingScreen()};
}
Change OneCharacter() {
    Change c{EditorScreen(), EditorScreen()};
    // Only this one cell differs from previous, which gives the smallest change.
    c.next.At(20, 10) = MakeCell('X', 0x1E);
    return c;
}

// The screen as 4,000 bytes: its 2,000 cell words, character and attribute.
std::string ScreenBytes(const TScreenImage& image) {
    std::string bytes;
    bytes.reserve(kScreenCells * 2);
    // Two bytes a cell, character then attribute, 4,000 bytes for the 2,000 cells.
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        bytes += static_cast<char>(CellCharacter(image.Cells[cell]));
        bytes += static_cast<char>(CellAttribute(image.Cells[cell]));
    }
    return bytes;
}

std::string Lz4Compressed(const std::string& bytes) {
    // Sized by LZ4_compressBound so compression cannot run out of room, then cut to the size
    // produced.
    std::string packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))), '\0');
    const int size = LZ4_compress_default(bytes.data(), packed.data(), static_cast<int>(bytes.size()),
                                          static_cast<int>(packed.size()));
    if (size <= 0)
        throw std::runtime_error("LZ4 compression failed");
    packed.resize(static_cast<std::size_t>(size));
    return packed;
}

// CPU time of this thread: the machine is shared, and wall times would measure the neighbours.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median CPU time of one run of `run`, taken over batches long enough for the clock.
template <class Run> double MedianSeconds(Run run) {
    // Nine batches of 2,000 runs: each batch gives its average time per run, and the fifth
    // smallest of the nine is returned.
    constexpr int Batches = 9;
    constexpr int PerBatch = 2000;
    std::vector<double> times;
    for (int b = 0; b < Batches; ++b) {
        const double start = ThreadSeconds();
        for (int i = 0; i < PerBatch; ++i)
            run();
        times.push_back((ThreadSeconds() - start) / PerBatch);
    }
    // nth_element only orders far enough to place the median at index 4.
    std::nth_element(times.begin(), times.begin() + Batches / 2, times.end());
    return times[Batches / 2];
}

double Lz4DecompressSeconds(const TScreenImage& image) {
    // Compressed once, outside the timing, so only decompression is measured.
    const std::string packed = Lz4Compressed(ScreenBytes(image));
    std::array<char, kScreenCells * 2> out{};
    return MedianSeconds([&] {
        LZ4_decompress_safe(packed.data(), out.data(), static_cast<int>(packed.size()), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
}

double Lz4CompressSeconds(const TScreenImage& image) {
    const std::string bytes = ScreenBytes(image);
    // The output buffer is made once and overwritten by every run.
    std::string packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))), '\0');
    return MedianSeconds([&] {
        benchmark::DoNotOptimize(LZ4_compress_default(bytes.data(), packed.data(), static_cast<int>(bytes.size()),
                                                      static_cast<int>(packed.size())));
        benchmark::ClobberMemory();
    });
}

TScreenPacket PacketFor(TPacketType type, const Change& c) {
    switch (type) {
    case TPacketType::Raw:
        return EncodeRawChange(c.previous, c.next);
    case TPacketType::Delta:
        // value() throws when the encoder gives no packet, so a change that cannot be encoded as
        // asked stops the benchmark.
        return EncodeDeltaPacket(c.previous, c.next).value();
    case TPacketType::Packed:
        return EncodePackedPacket(c.previous, c.next).value();
    default:
        throw std::logic_error("no such packet type");
    }
}

void ApplyBench(benchmark::State& state, TPacketType type, Change (*make)()) {
    const Change change = make();
    const TScreenPacket packet = PacketFor(type, change);
    TScreenImage image = change.previous;
    // Only packed packets are compared with LZ4's decompression of the resulting screen; for the
    // others lz4 stays 0 and no x_lz4 counter is set.
    const double lz4 = type == TPacketType::Packed ? Lz4DecompressSeconds(change.next) : 0;
    // Thread CPU time is taken around the whole loop, benchmark bookkeeping included, so x_lz4 is
    // a slight overestimate of the apply's share.
    const double start = ThreadSeconds();
    for (auto _ : state) {
        // Delta and packed packets are differences: applying one twice restores the image, so every pass does the
        // same work; a raw packet writes the same cells every time.
        ApplyScreenPacket(packet, image);
        benchmark::ClobberMemory();
    }
    const double applying = ThreadSeconds() - start;
    state.counters["packet_bytes"] = packet.Length();
    if (lz4 > 0)
        state.counters["x_lz4"] =
            applying / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / lz4;
}

BENCHMARK_CAPTURE(ApplyBench, Raw_EditorAppears, TPacketType::Raw, EditorAppears);
BENCHMARK_CAPTURE(ApplyBench, Raw_ListingReplacesEditor, TPacketType::Raw, ListingReplacesEditor);
BENCHMARK_CAPTURE(ApplyBench, Raw_OneCharacter, TPacketType::Raw, OneCharacter);
BENCHMARK_CAPTURE(ApplyBench, Packed_EditorAppears, TPacketType::Packed, EditorAppears);
BENCHMARK_CAPTURE(ApplyBench, Packed_ListingReplacesEditor, TPacketType::Packed, ListingReplacesEditor);
BENCHMARK_CAPTURE(ApplyBench, Packed_OneCharacter, TPacketType::Packed, OneCharacter);
BENCHMARK_CAPTURE(ApplyBench, Delta_EditorAppears, TPacketType::Delta, EditorAppears);
BENCHMARK_CAPTURE(ApplyBench, Delta_ListingReplacesEditor, TPacketType::Delta, ListingReplacesEditor);
BENCHMARK_CAPTURE(ApplyBench, Delta_OneCharacter, TPacketType::Delta, OneCharacter);

void BM_UnpackNibbles(benchmark::State& state) {
    const Change change = ListingReplacesEditor();
    const TScreenPacket packet = PacketFor(TPacketType::Packed, change);
    TCodeTable table;
    // The code table and the nibble stream are taken from the packet at their fixed offsets, so
    // only unpacking is timed, with no parsing of the packet.
    std::memcpy(table.data(), packet.Bytes.data() + kCodeTableOffset, table.size());
    const auto stream =
        std::span<const std::uint8_t>(packet.Bytes).subspan(kNibbleStreamOffset, packet.Length() - kNibbleStreamOffset);
    TUnpackBuffer out{};
    std::size_t written = 0;
    for (auto _ : state) {
        written = UnpackNibbles(stream, out, table, packet.Count());
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput in unpacked bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
    state.counters["nibbles"] = packet.Count();
}
BENCHMARK(BM_UnpackNibbles);

void EncodeBench(benchmark::State& state, Change (*make)()) {
    const Change change = make();
    // Measured before the loop, so the timed encoding does not include it.
    const double lz4 = Lz4CompressSeconds(change.next);
    std::size_t length = 0;
    const double start = ThreadSeconds();
    for (auto _ : state) {
        // EncodeSmallestPacket picks among the packet types, so this times every encoding it
        // tries.
        const TScreenPacket packet = EncodeSmallestPacket(change.previous, change.next);
        length = packet.Length();
        benchmark::DoNotOptimize(length);
    }
    const double encoding = ThreadSeconds() - start;
    state.counters["packet_bytes"] = static_cast<double>(length);
    // LZ4's size of the same target screen, beside packet_bytes, for comparing sizes.
    state.counters["lz4_bytes"] = static_cast<double>(Lz4Compressed(ScreenBytes(change.next)).size());
    state.counters["x_lz4"] =
        encoding / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / lz4;
}
BENCHMARK_CAPTURE(EncodeBench, Smallest_EditorAppears, EditorAppears);
BENCHMARK_CAPTURE(EncodeBench, Smallest_ListingReplacesEditor, ListingReplacesEditor);
BENCHMARK_CAPTURE(EncodeBench, Smallest_OneCharacter, OneCharacter);

// The peer itself on each screen: LZ4 decompressing and compressing its 4,000 bytes.
void Lz4DecompressBench(benchmark::State& state, Change (*make)()) {
    const std::string bytes = ScreenBytes(make().next);
    // The screen is compressed once, before the timing.
    const std::string packed = Lz4Compressed(bytes);
    std::array<char, kScreenCells * 2> out{};
    for (auto _ : state) {
        LZ4_decompress_safe(packed.data(), out.data(), static_cast<int>(packed.size()), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Checks the last decompression against the original bytes, after the timing so the check
    // costs nothing inside it.
    if (std::memcmp(out.data(), bytes.data(), bytes.size()) != 0)
        state.SkipWithError("LZ4 did not restore the screen");
    state.counters["lz4_bytes"] = static_cast<double>(packed.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(Lz4DecompressBench, EditorAppears, EditorAppears);
BENCHMARK_CAPTURE(Lz4DecompressBench, ListingReplacesEditor, ListingReplacesEditor);

void Lz4CompressBench(benchmark::State& state, Change (*make)()) {
    const std::string bytes = ScreenBytes(make().next);
    std::string packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))), '\0');
    int size = 0;
    for (auto _ : state) {
        size = LZ4_compress_default(bytes.data(), packed.data(), static_cast<int>(bytes.size()),
                                    static_cast<int>(packed.size()));
        benchmark::DoNotOptimize(size);
    }
    // The size from the last run; every run compresses the same bytes.
    state.counters["lz4_bytes"] = size;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(Lz4CompressBench, EditorAppears, EditorAppears);
BENCHMARK_CAPTURE(Lz4CompressBench, ListingReplacesEditor, ListingReplacesEditor);

void BM_EncodePacked(benchmark::State& state) {
    const Change change = ListingReplacesEditor();
    // The packed encoder alone, with no choice between packet types, on the largest of the
    // changes.
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePackedPacket(change.previous, change.next));
}
BENCHMARK(BM_EncodePacked);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();

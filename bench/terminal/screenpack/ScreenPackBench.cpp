// Applying screen packets, unpacking nibble streams and encoding, beside a memcpy of one 80 x 25 screen's
// 4,000 bytes measured in the same run.

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

using namespace kelmo::screenpack;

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
    c.next.At(20, 10) = MakeCell('X', 0x1E);
    return c;
}

TScreenPacket PacketFor(TPacketType type, const Change& c) {
    switch (type) {
    case TPacketType::Raw:
        return EncodeRawChange(c.previous, c.next);
    case TPacketType::Delta:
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
    for (auto _ : state) {
        // Delta and packed packets are differences: applying one twice restores the image, so every pass does the
        // same work; a raw packet writes the same cells every time.
        ApplyScreenPacket(packet, image);
        benchmark::ClobberMemory();
    }
    state.counters["packet_bytes"] = packet.Length();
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
    std::size_t length = 0;
    for (auto _ : state) {
        const TScreenPacket packet = EncodeSmallestPacket(change.previous, change.next);
        length = packet.Length();
        benchmark::DoNotOptimize(length);
    }
    state.counters["packet_bytes"] = static_cast<double>(length);
}
BENCHMARK_CAPTURE(EncodeBench, Smallest_EditorAppears, EditorAppears);
BENCHMARK_CAPTURE(EncodeBench, Smallest_ListingReplacesEditor, ListingReplacesEditor);
BENCHMARK_CAPTURE(EncodeBench, Smallest_OneCharacter, OneCharacter);

void BM_EncodePacked(benchmark::State& state) {
    const Change change = ListingReplacesEditor();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePackedPacket(change.previous, change.next));
}
BENCHMARK(BM_EncodePacked);

} // namespace

BENCHMARK_MAIN();

// Load and save of a large menu file (100 menus of 200 items, rights of 1,000 users), plain and scrambled,
// each beside a raw read or write of the same number of bytes; and the load over the number of users (0,
// 1,000, 10,000) at the same 20,000 items, each beside a raw read of its own bytes. A loaded file is freed
// outside the timed part: what is measured is the load. A save over an existing file is set beside a raw atomic
// write of its bytes, beside the same write that keeps the old file as the backup as the save does, and beside a
// load of the file, all taken in turn in the same iterations. The load from memory is set beside a peer: rapidjson
// parsing the same menu written as JSON ("x_rapidjson").

#include "base/AtomicFile.h"
#include "base/Utf8Text.h"
#include "bench/support/LargeMenu.h"
#include "menu/TMenuFile.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#endif

using namespace kelmo::base;
using namespace kelmo::menu;
using namespace kelmo::bench;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "menubench-XXXXXX").string();
#ifndef _WIN32
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        path = pattern;
#else
        path = fs::temp_directory_path() / "menubench";
        fs::create_directories(path);
#endif
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string File(const char* name) const {
        return (path / name).string();
    }

private:
    fs::path path;
};

// The baseline of a save: the same bytes written, flushed to the disk and renamed over the target.
void RawWrite(const std::string& name, const std::string& bytes) {
    WriteFileAtomically(name, bytes);
}

std::string RawRead(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + name);
    std::string content(static_cast<std::size_t>(fs::file_size(name)), '\0');
    const std::size_t got = std::fread(content.data(), 1, content.size(), file);
    std::fclose(file);
    content.resize(got);
    return content;
}

// The rights go into the file, as the editor saves a menu whose rights it keeps there.
SaveOptions Options() {
    SaveOptions options;
    options.rightsInFile = true;
    return options;
}

void BM_RawWriteSameBytes(benchmark::State& state) {
    Folder folder;
    auto file = LargeFile(state.range(0) != 0);
    const std::string name = folder.File("VELDAR.MNU");
    file->Save(name, Options());
    const std::string bytes = RawRead(name);
    for (auto _ : state)
        RawWrite(name, bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// CPU time of this thread: the machine is shared, and a ratio of wall times would measure the neighbours.
double ThreadSeconds() {
#ifndef _WIN32
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU and wall time of one run.
struct Times {
    double cpu = 0;
    double wall = 0;
    Times& operator+=(const Times& other) {
        cpu += other.cpu;
        wall += other.wall;
        return *this;
    }
};

template <class Run> Times Measure(Run run) {
    const double cpu = ThreadSeconds();
    const double wall = WallSeconds();
    run();
    return {ThreadSeconds() - cpu, WallSeconds() - wall};
}

#ifndef _WIN32
// The least a save over an existing file must do on the disk, in plain system calls: the bytes written to a new
// file and flushed, the old file given the backup name by a hard link, the new file renamed over the target.
void RawWriteKeepingBackup(const std::string& name, const std::string& bytes) {
    const std::string temp = name + ".new";
    const std::string link = name + ".old";
    const std::string backup = name + ".bak";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::link(name.c_str(), link.c_str()) != 0 || ::rename(link.c_str(), backup.c_str()) != 0 ||
        ::rename(temp.c_str(), name.c_str()) != 0)
        throw std::runtime_error("raw write of " + name);
}
#endif

// Saves over an existing file. Each iteration also takes, outside the save's time, a raw atomic write of the same
// bytes ("x_raw": the save over it), the same write keeping the old file as the backup as the save does
// ("x_same": the save over that, so the ratio measures what the save adds to the disk's work), and a load of the
// file ("x_load": the save's CPU over the load's). CPU ratios are of this thread's time; on a shared machine they
// are the steadier ones.
void BM_SaveMenuFile(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(0) != 0)->Save(name, Options());
    // Saved as the editor saves it: the menu read from the file.
    auto file = TMenuFile::Load(name);
    const std::string bytes = RawRead(name);
    const std::string raw = folder.File("RAW.MNU");
    WriteFileAtomically(raw, bytes);
    Times save;
    Times plain;
    Times same;
    Times load;
    for (auto _ : state) {
        const Times saving = Measure([&] { file->Save(name, Options()); });
        state.SetIterationTime(saving.wall);
        save += saving;
        state.PauseTiming();
        plain += Measure([&] { RawWrite(raw, bytes); });
#ifndef _WIN32
        same += Measure([&] { RawWriteKeepingBackup(raw, bytes); });
#endif
        std::unique_ptr<TMenuFile> loaded;
        load += Measure([&] { loaded = TMenuFile::Load(name); });
        loaded.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["x_raw_cpu"] = save.cpu / plain.cpu;
    state.counters["x_raw_wall"] = save.wall / plain.wall;
    if (same.wall > 0) {
        state.counters["x_same_cpu"] = save.cpu / same.cpu;
        state.counters["x_same_wall"] = save.wall / same.wall;
    }
    state.counters["x_load_cpu"] = save.cpu / load.cpu;
}

// The median CPU time of a raw read of the file, measured next to the load it is compared with.
double RawReadSeconds(const std::string& name) {
    constexpr int Reads = 21;
    std::vector<double> times;
    for (int i = 0; i < Reads; ++i) {
        const double start = ThreadSeconds();
        std::string bytes = RawRead(name);
        benchmark::DoNotOptimize(bytes.data());
        times.push_back(ThreadSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + Reads / 2, times.end());
    return times[Reads / 2];
}

// Loads the file in each iteration; the loaded file is freed with the timer paused. "x_raw" is the load's CPU
// time over the median CPU time of a raw read of the same file, both taken in this run.
void TimeLoads(benchmark::State& state, const std::string& name) {
    const double raw = RawReadSeconds(name);
    double loading = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        auto loaded = TMenuFile::Load(name);
        benchmark::DoNotOptimize(loaded.get());
        loading += ThreadSeconds() - start;
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["x_raw"] =
        loading / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / raw;
}

// The raw read of a file: the bytes are freed with the timer paused, as the loaded file is.
void TimeRawReads(benchmark::State& state, const std::string& name) {
    for (auto _ : state) {
        std::string bytes = RawRead(name);
        benchmark::DoNotOptimize(bytes.data());
        state.PauseTiming();
        bytes = std::string();
        state.ResumeTiming();
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_LoadMenuFile(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(0) != 0)->Save(name, Options());
    TimeLoads(state, name);
}

void BM_RawReadSameBytes(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(0) != 0)->Save(name, Options());
    TimeRawReads(state, name);
}

// The same 20,000 items with the rights of range(0) users (five labels each) and 20 groups.
void BM_LoadMenuFileUsers(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(1) != 0, static_cast<int>(state.range(0)))->Save(name, Options());
    TimeLoads(state, name);
}

// A second baseline: a copy of the loaded model in memory, the same objects and strings allocated without a
// file. What a load costs beyond it is the reading.
void BM_CopySameModel(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(1) != 0, static_cast<int>(state.range(0)))->Save(name, Options());
    const auto loaded = TMenuFile::Load(name);
    for (auto _ : state) {
        auto copy = TMenuFile::CreateEmpty();
        for (std::size_t i = 0; i < loaded->Count(); ++i)
            copy->Add(loaded->Strings(i), std::make_unique<TDosMenu>(loaded->Menu(i)));
        copy->ButtonBar = std::make_unique<TDosMenu>(*loaded->ButtonBar);
        *copy->UserLocks = *loaded->UserLocks;
        *copy->GroupLocks = *loaded->GroupLocks;
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_RawReadUsers(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("VELDAR.MNU");
    LargeFile(state.range(1) != 0, static_cast<int>(state.range(0)))->Save(name, Options());
    TimeRawReads(state, name);
}

// Serialization alone, without the disk: the part of a save that is ours.
void BM_SaveToMemory(benchmark::State& state) {
    auto file = LargeFile(state.range(0) != 0);
    std::size_t size = 0;
    for (auto _ : state) {
        TEncStream stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
        file->Save(stream, Options());
        size = stream.Bytes().size();
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// The menu as JSON, every field and both rights lists, text in UTF-8.
class JsonMenu {
public:
    explicit JsonMenu(const TMenuFile& file) : writer(buffer) {
        writer.StartObject();
        writer.Key("menus");
        writer.StartArray();
        for (std::size_t i = 0; i < file.Count(); ++i)
            Menu(file.Menu(i));
        writer.EndArray();
        writer.Key("buttonBar");
        Menu(*file.ButtonBar);
        writer.Key("users");
        Locks(*file.UserLocks);
        writer.Key("groups");
        Locks(*file.GroupLocks);
        writer.EndObject();
    }
    std::string Text() const { return {buffer.GetString(), buffer.GetSize()}; }

private:
    void String(const char* key, std::string_view cp1250) {
        const std::string utf8 = kelmo::base::Cp1250ToUtf8(cp1250);
        writer.Key(key);
        writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
    }
    void Item(const TDosMenuItem& item) {
        writer.StartObject();
        String("label", item.Label);
        String("title", item.Title);
        String("command", item.Command.Text());
        writer.Key("flags");
        writer.Uint(item.Command.Flags);
        if ((item.Command.Flags & cfButton) != 0) {
            writer.Key("hotKey");
            writer.Uint(item.HotKey);
        }
        if ((item.Command.Flags & cfPDir) != 0)
            String("workDir", item.Command.WorkDir());
        if (item.Command.CodePage != cpDefault) {
            writer.Key("codePage");
            writer.Uint(item.Command.CodePage);
        }
        writer.EndObject();
    }
    void Menu(const TDosMenu& menu) {
        writer.StartObject();
        String("id", menu.Id);
        String("title", menu.Title);
        writer.Key("start");
        Item(*menu.StartItem);
        writer.Key("exit");
        Item(*menu.ExitItem);
        writer.Key("items");
        writer.StartArray();
        for (std::size_t i = 0; i < menu.Count(); ++i)
            Item(menu.Item(i));
        writer.EndArray();
        writer.EndObject();
    }
    void Locks(const TMenuLocks& locks) {
        writer.StartArray();
        for (std::size_t i = 0; i < locks.Count(); ++i) {
            writer.StartObject();
            String("name", locks.Names(i));
            writer.Key("labels");
            writer.StartArray();
            for (const std::string& label : locks.Locks(i))
                writer.String(label.data(), static_cast<rapidjson::SizeType>(label.size()));
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
    }

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer;
};

// The median CPU time of rapidjson parsing the text into a document; each document is freed outside the time.
double RapidjsonSeconds(const std::string& json) {
    constexpr int Parses = 15;
    std::vector<double> times;
    for (int i = 0; i < Parses; ++i) {
        rapidjson::Document document;
        const double start = ThreadSeconds();
        document.Parse(json.data(), json.size());
        times.push_back(ThreadSeconds() - start);
        if (document.HasParseError())
            throw std::runtime_error("rapidjson refused the menu");
    }
    std::nth_element(times.begin(), times.begin() + Parses / 2, times.end());
    return times[Parses / 2];
}

// Loads from the bytes in memory; "x_rapidjson" is the load's CPU time over rapidjson's parse of the same menu as
// JSON, taken in this run.
void BM_LoadFromMemory(benchmark::State& state) {
    auto file = LargeFile(state.range(0) != 0);
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    file->Save(out, Options());
    const std::string bytes = out.Bytes();
    const std::string json = JsonMenu(*file).Text();
    const double peer = RapidjsonSeconds(json);
    double loading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TEncStream in = TEncStream::FromBytes(bytes, MenuRandomLimit, MenuPlainLimit);
        state.ResumeTiming();
        const double start = ThreadSeconds();
        auto loaded = TMenuFile::Load(in);
        benchmark::DoNotOptimize(loaded.get());
        loading += ThreadSeconds() - start;
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["json_bytes"] = static_cast<double>(json.size());
    state.counters["rapidjson_ms"] = peer * 1e3;
    state.counters["x_rapidjson"] =
        loading / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / peer;
}

// The peer on its own: rapidjson parsing the menu as JSON into a document.
void BM_RapidjsonSameMenu(benchmark::State& state) {
    const std::string json = JsonMenu(*LargeFile(state.range(0) != 0)).Text();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(json.data(), json.size());
        benchmark::DoNotOptimize(&document);
        state.PauseTiming();
        document = rapidjson::Document();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(json.size()));
}

// The in-memory baseline: copying the same number of bytes.
void BM_MemcpySameBytes(benchmark::State& state) {
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    LargeFile(state.range(0) != 0)->Save(out, Options());
    const std::string bytes = out.Bytes();
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

} // namespace

// Argument: 0 plain ("OTU v2.3"), 1 scrambled ("OTU v2.5").
BENCHMARK(BM_SaveMenuFile)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RawWriteSameBytes)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMenuFile)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Arguments: the number of users, then 0 plain or 1 scrambled.
BENCHMARK(BM_LoadMenuFileUsers)
    ->ArgNames({"users", "scrambled"})
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadUsers)
    ->ArgNames({"users", "scrambled"})
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameModel)
    ->ArgNames({"users", "scrambled"})
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToMemory)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidjsonSameMenu)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->ArgName("scrambled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

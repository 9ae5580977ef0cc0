// The notifier's scan of a RECEIVED folder of 10,000 messages (listing, header reading, summary lines,
// sorting) beside two baselines over the same files in the same run: a raw read that picks the header
// lines out the way grep would, and the grep program itself.

#include "mailnotify/MailFolderScan.h"
#include "mailnotify/MessageFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelmo::mailnotify;
namespace fs = std::filesystem;

namespace {

constexpr int MessageCount = 10000;

class Mailbox {
public:
    Mailbox() {
        std::string pattern = (fs::temp_directory_path() / "mailbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        root = pattern;
        folder = root / "RECEIVED";
        fs::create_directory(folder);
        const std::time_t start = 1764576000;
        for (int i = 0; i < MessageCount; ++i) {
            TOutgoingMail mail;
            mail.From = "Nadawca" + std::to_string(i % 37) + ".Sales.Acme";
            mail.To = "Admin.Acme";
            mail.Sent = mail.Received = MailDate(start + (i * 7919) % 86400 * 30);
            mail.Subject = "Sprawozdanie numer " + std::to_string(i) + " z dzia\xB3u sprzeda\xBFy";
            mail.Notify = i % 5 == 0;
            if (i % 7 == 0)
                mail.Attachments = {"RAPORT" + std::to_string(i) + ".XLS"};
            mail.Body = std::string(600, 'x') + "\r\n";
            DeliverMessage(folder, MessageFileText(mail));
        }
    }
    ~Mailbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    fs::path folder;
};

const Mailbox& SharedMailbox() {
    static const Mailbox mailbox;
    return mailbox;
}

void BM_ScanMailFolder(benchmark::State& state) {
    const fs::path& folder = SharedMailbox().folder;
    for (auto _ : state) {
        TMailList list = ScanMailDirectory(folder, "Admin.Acme", true, true);
        if (list.size() != MessageCount)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_ScanMailFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: list the folder, read each file whole and count the lines that start with a header key.
void BM_RawHeaderGrep(benchmark::State& state) {
    const fs::path& folder = SharedMailbox().folder;
    static const char* const Keys[] = {"FROM:", "TO:", "SENDED:", "RECEIVED:", "SUBJECT:", "FLAGS:", "ATTACHMENT:"};
    char buffer[8192];
    for (auto _ : state) {
        std::size_t matches = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY);
            if (fd < 0)
                continue;
            const ssize_t size = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            for (ssize_t line = 0; line < size;) {
                for (const char* key : Keys)
                    if (std::strncmp(buffer + line, key, std::min<std::size_t>(std::strlen(key), size - line)) == 0)
                        ++matches;
                const void* end = std::memchr(buffer + line, '\n', static_cast<std::size_t>(size - line));
                line = end ? static_cast<const char*>(end) - buffer + 1 : size;
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_RawHeaderGrep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the grep program over the folder for the same header lines, its output thrown away.
int RunGrep(const std::string& folder) {
    const char* const argv[] = {"grep",         "-r",   "-h",
                                "-c",           "-E",   "^(FROM|TO|SENDED|RECEIVED|SUBJECT|FLAGS|ATTACHMENT):",
                                folder.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "grep", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_GrepProgram(benchmark::State& state) {
    const std::string folder = SharedMailbox().folder.string();
    for (auto _ : state)
        if (RunGrep(folder) != 0)
            state.SkipWithError("grep failed");
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
// Wall time: the work is done in the child process.
BENCHMARK(BM_GrepProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

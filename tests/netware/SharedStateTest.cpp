/*
 * Tests how several emulated clients share one network folder and one workstation.json: clients in
 * this process, in other threads and in forked children. Changes made by one client must be seen
 * by the others, and none may be lost. Damaged or unusual files must be refused with IO_ERROR and
 * a failure detail that names the file. File modes and linked folders are checked as well. spawn
 * forks a child that builds its own EmulatedNetWare over the same files and exits with its work's
 * result, and exitCode waits for that child. Children use distinct small exit codes, so the
 * parent's check shows which step failed.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareErrors.h"
#include "netware/ScopedHandles.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/ServerState.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

class SharedStateTest : public TestNetwork {
protected:
    // Runs work in a child process with a client of its own; answers the child's exit code.
    pid_t spawn(const std::function<int(emulation::EmulatedNetWare&)>& work) {
        // Each child gets a separate copy of this process's memory, so anything it shares with the
        // parent goes through the files on disk.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Starts at 1 so that an exception thrown by the work still ends the child with a
            // failure code.
            int code = 1;
            try {
                // A client of the child's own, built from the same network folder and workstation
                // file as the parent's.
                emulation::EmulatedNetWare own(dir / "network", dir / "workstation.json");
                code = work(own);
            } catch (...) {
            }
            ::_exit(code);
        }
        return pid;
    }

    static int exitCode(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Gives -1 when the child did not end by exiting, for example when a signal killed it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Two children create 15 groups each at the same time under different prefixes. All 30 groups must
// be found afterwards, so neither writer's save may overwrite the other's.
TEST_F(SharedStateTest, TwoProcessesChangingOneServerLoseNothing) {
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    constexpr int count = 15;
    auto creator = [ref](const char* prefix) {
        return [ref, prefix](emulation::EmulatedNetWare& own) {
            NWConnHandle handle = 0;
            // Exit 2 means the connection could not be opened; exit 3 means a create failed.
            if (own.openConnection(ref, handle) != 0)
                return 2;
            for (int i = 0; i < count; ++i)
                if (own.createObject(handle, prefix + std::to_string(i), OT_GROUP, 0, 0x31) != 0)
                    return 3;
            return 0;
        };
    };
    const pid_t first = spawn(creator("FIRST_"));
    const pid_t second = spawn(creator("SECOND_"));
    EXPECT_EQ(exitCode(first), 0);
    EXPECT_EQ(exitCode(second), 0);

    const NWConnHandle handle = open(ref);
    for (int i = 0; i < count; ++i)
        for (const char* prefix : {"FIRST_", "SECOND_"}) {
            NWObjectId id = 0;
            EXPECT_EQ(client->objectId(handle, prefix + std::to_string(i), OT_GROUP, id), 0) << prefix << i;
        }
}

// Two children attach at once to different servers. The shared workstation file must end up with
// both connections.
TEST_F(SharedStateTest, TwoProcessesAttachingKeepBothConnections) {
    auto attacher = [](const char* server) {
        return [server](emulation::EmulatedNetWare& own) {
            NWConnRef ref = 0;
            return own.attachToServer(server, ref) == 0 ? 0 : 2;
        };
    };
    const pid_t first = spawn(attacher("FS1"));
    const pid_t second = spawn(attacher("FS2"));
    EXPECT_EQ(exitCode(first), 0);
    EXPECT_EQ(exitCode(second), 0);
    std::uint32_t scan = 0;
    NWConnRef ref = 0;
    int connections = 0;
    // scanConnections moves scan forward and answers nonzero once past the last connection.
    while (client->scanConnections(scan, ref) == 0)
        ++connections;
    EXPECT_EQ(connections, 2);
}

TEST_F(SharedStateTest, DamagedStateFileFailsCleanly) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    const fs::path state = serverFolder("FS2") / "server.json";
    // The cases are: not JSON at all, JSON with fields missing, the wrong top-level kind, and
    // complete fields with a negative nextId.
    const char* damaged[] = {"{not json", "{\"version\":1}", "[]",
                             "{\"version\":1,\"name\":\"FS2\",\"tree\":\"\",\"nextId\":-5,\"volumes\":[],"
                             "\"objects\":[],\"setCategories\":[],\"setParameters\":[],\"trustees\":[]}"};
    for (const char* content : damaged) {
        writeFile(state, content);
        NWObjectId id = 0;
        // Reads and writes both fail with IO_ERROR, and the file's bytes must be the same
        // afterwards.
        EXPECT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), IO_ERROR) << content;
        EXPECT_EQ(client->createObject(handle, "NEW", OT_GROUP, 0, 0x31), IO_ERROR) << content;
        std::ifstream in(state);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), content) << "a damaged file is never overwritten";
    }
}

TEST_F(SharedStateTest, JsonStateFileIsImportedOnceAndLaterChangesStay) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    const fs::path folder = serverFolder("FS2");
    std::string json;
    // Serializes the current state, then removes the database and its -wal and -shm companions, so
    // the JSON file is the only state left to import.
    client->network().read("FS2", [&](const emulation::ServerState& s) { json = s.toJson().dump(2); });
    for (const char* file : {"server.db", "server.db-wal", "server.db-shm"})
        fs::remove(folder / file);
    writeFile(folder / "server.json", json);

    NWObjectId id = 0;
    EXPECT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), 0) << "the imported state is served";
    // After the import the JSON file is renamed to server.json.migrated, so it is not imported
    // again over later changes.
    EXPECT_FALSE(fs::exists(folder / "server.json"));
    EXPECT_TRUE(fs::exists(folder / "server.json.migrated"));
    ASSERT_EQ(client->createObject(handle, "NEW", OT_GROUP, 0, 0x31), 0);

    // A fresh client must see both the imported user and the group created after the import.
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    bool found = false;
    other.network().read("FS2", [&](const emulation::ServerState& s) {
        found = s.findBinderyObject("NEW", OT_GROUP) != nullptr && s.findBinderyObject("JNOWAK", OT_USER) != nullptr;
    });
    EXPECT_TRUE(found) << "another program reads the database, not the old file again";
}

TEST_F(SharedStateTest, DamagedDatabaseFailsCleanly) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    const fs::path database = serverFolder("FS2") / "server.db";
    // The cases are an empty file and arbitrary text.
    const char* damaged[] = {"", "this is not a database, just some bytes that stand where one should be"};
    for (const char* content : damaged) {
        // The companions are removed each round, so only the damaged main file is read.
        for (const char* file : {"server.db-wal", "server.db-shm"})
            fs::remove(serverFolder("FS2") / file);
        writeFile(database, content);
        NWObjectId id = 0;
        EXPECT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), IO_ERROR) << content;
        // What the callers show names the file and what is wrong with it, not only the code.
        EXPECT_NE(NetWareFailureText(IO_ERROR).find(database.string()), std::string::npos)
            << NetWareFailureText(IO_ERROR);
        std::string host;
        // Other calls that need the server's state also fail.
        EXPECT_EQ(client->localPath("\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", host), IO_ERROR);
        try {
            CheckNetWare("Error reading file", IO_ERROR);
        } catch (const TNWException& e) {
            EXPECT_NE(std::string(e.what()).find(database.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(client->createObject(handle, "NEW", OT_GROUP, 0, 0x31), IO_ERROR) << content;
        NWConnRef ref = 0;
        // Attaching to another server still succeeds, and a successful call clears the failure
        // detail.
        EXPECT_EQ(client->attachToServer("FS1", ref), NW_OK);
        EXPECT_EQ(FailureDetail(), "") << "a call that succeeds leaves nothing to add";
    }
}

// The parent reads first, so the answer is held in memory; a child then creates the group, and the
// parent's next read must see it at once.
TEST_F(SharedStateTest, ReadsSeeAnotherProgramsChangesAtOnce) {
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    const NWConnHandle handle = open(ref);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "OTHER_" + std::to_string(i);
        NWObjectId id = 0;
        ASSERT_EQ(client->objectId(handle, name, OT_GROUP, id), NO_SUCH_OBJECT) << "read, and kept in memory";
        const pid_t child = spawn([&](emulation::EmulatedNetWare& own) {
            NWConnHandle other = 0;
            if (own.openConnection(ref, other) != 0)
                return 2;
            return own.createObject(other, name, OT_GROUP, 0, 0x31) == 0 ? 0 : 3;
        });
        ASSERT_EQ(exitCode(child), 0);
        EXPECT_EQ(client->objectId(handle, name, OT_GROUP, id), 0) << "seen at the next read";
    }

    // A child logs out the shared reference, which replaces the workstation file; the parent's
    // handle must then report that it is not authenticated.
    const pid_t child = spawn([&](emulation::EmulatedNetWare& own) { return own.logout(ref) == 0 ? 0 : 2; });
    ASSERT_EQ(exitCode(child), 0);
    ConnectionInfo info;
    ASSERT_EQ(client->connectionInfoByHandle(handle, info), 0);
    EXPECT_EQ(info.authenticationState, 0u) << "the workstation file is read again once replaced";
}

// Another client removes FS2 and adds it again. The parent's handle must answer from the new
// server: JNOWAK is gone and SUPERVISOR exists.
TEST_F(SharedStateTest, AServerMadeAgainIsNotAnsweredFromTheOldOne) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    NWObjectId id = 0;
    ASSERT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), 0);
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    other.network().removeServer("FS2");
    emulation::NetworkAdmin(other.network()).addServer("FS2", "");
    EXPECT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), NO_SUCH_OBJECT);
    EXPECT_EQ(client->objectId(handle, "SUPERVISOR", OT_USER, id), 0);
}

TEST_F(SharedStateTest, AClientGoneLeavesNoDatabaseOpen) {
    if (!fs::exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc here";
    const auto openFiles = [] {
        // Counts this process's open descriptors as listed under /proc/self/fd.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    const auto useAnotherClient = [&] {
        emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
        NWConnHandle handle = 0;
        NWObjectId id = 0;
        return other.openConnection(ref, handle) == 0 && other.objectId(handle, "JNOWAK", OT_USER, id) == 0;
    };
    // The first use is left out of the count.
    ASSERT_TRUE(useAnotherClient()) << "once before counting: libraries open what they keep for good";
    const auto before = openFiles();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(useAnotherClient());
    // Five more clients made and destroyed must leave the count unchanged.
    EXPECT_EQ(openFiles(), before);
}

TEST_F(SharedStateTest, APassOfReadsSeesOneStateAndTheNextPassSeesChanges) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    int number = 0;
    {
        // Within the pass, reads on this thread reuse the state loaded by the pass's first read.
        const ScopedReadPass pass;
        ASSERT_EQ(client->volumeNumber(handle, "DATA", number), VOLUME_NOT_EXIST);
        // Another client adds the DATA volume while the pass is open.
        emulation::NetworkAdmin(other.network()).addVolume("FS2", "DATA", false);
        EXPECT_EQ(client->volumeNumber(handle, "DATA", number), VOLUME_NOT_EXIST)
            << "within a pass the server is not asked again whether it changed";
        // A thread outside the pass sees the new volume at once.
        std::thread elsewhere([&] {
            EXPECT_EQ(client->volumeNumber(handle, "DATA", number), NW_OK) << "another thread is not in the pass";
        });
        elsewhere.join();
        ASSERT_EQ(client->createObject(handle, "MINE", OT_GROUP, 0, 0x31), NW_OK);
        NWObjectId id = 0;
        EXPECT_EQ(client->objectId(handle, "MINE", OT_GROUP, id), NW_OK) << "the pass sees its own change";
    }
    // The first pass has ended, so this new pass loads the state afresh.
    const ScopedReadPass next;
    EXPECT_EQ(client->volumeNumber(handle, "DATA", number), NW_OK) << "the next pass sees the other program's change";
}

TEST_F(SharedStateTest, StaleWorkstationTemporariesAreIgnoredAndRemovedByTheNextWriter) {
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    const fs::path folder = dir;
    // What a killed writer leaves: the temporary of today's writer, and one of the earlier naming.
    const fs::path stale = folder / ".workstation.json.k1ll3d00.tmp";
    const fs::path older = folder / "workstation.json.tmp4242";
    writeFile(stale, "{\"nextRef\": 99, \"conn");
    writeFile(older, "not json at all");
    // Its time is set three hours back, so the next writer treats it as left behind.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(3));
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    ConnectionInfo info;
    EXPECT_EQ(other.connectionInfo(ref, info), NW_OK) << "readers read workstation.json only";
    EXPECT_EQ(info.serverName, "FS2");
    NWConnRef again = 0;
    // Attaching writes the workstation file, and the writer removes the stale temporary; only the
    // stale one is checked.
    ASSERT_EQ(other.attachToServer("FS1", again), NW_OK);
    EXPECT_FALSE(fs::exists(stale)) << "the next writer removes a stale temporary";
    std::uint32_t scan = 0;
    int connections = 0;
    while (client->scanConnections(scan, again) == 0)
        ++connections;
    // Exactly FS2 and FS1 are listed, so nothing from the broken temporary was taken in.
    EXPECT_EQ(connections, 2);
}

TEST_F(SharedStateTest, ALockFileThatCannotBeOpenedIsNamedWithTheReason) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    const fs::path lock = serverFolder("FS2") / "server.lock";
    fs::remove(lock);
    fs::create_directory(lock); // a folder where the lock file should be: no user can open it
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    try {
        // NetworkAdmin throws, and the message must name the lock path and the reason the system
        // gave.
        emulation::NetworkAdmin(other.network()).addGroup("FS2", "NEW");
        FAIL() << "changed without the lock";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(lock.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
    NWObjectId id = 0;
    // Client writes fail with IO_ERROR, while reads still work.
    EXPECT_EQ(client->createObject(handle, "NEW", OT_GROUP, 0, 0x31), IO_ERROR);
    EXPECT_EQ(client->objectId(handle, "NEW", OT_GROUP, id), NO_SUCH_OBJECT) << "reading goes on";
}

TEST_F(SharedStateTest, AReadOnlyServerFolderIsStillReadAndAReadOnlyWorkstationSaysWhy) {
    // Made by a program of its own, gone before the test goes on: no connection keeps the database open.
    {
        emulation::EmulatedNetWare maker(dir / "network", dir / "workstation.json");
        emulation::NetworkAdmin admin(maker.network());
        admin.addServer("FS3", "");
        admin.setPassword("FS3", "SUPERVISOR", kelmo::netware::testing::TestPassword);
        admin.addUser("FS3", "READER", false);
    }
    const NWConnRef ref = loginTo("FS3", "SUPERVISOR");
    const fs::path folder = serverFolder("FS3");
    // The test folder and the network folder may be entered and read by everyone, but written only
    // by their owner.
    for (const fs::path& open : {dir, dir / "network"})
        fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // The server folder becomes read-only, even for its owner.
    fs::permissions(folder, readOnly);
    // The workstation file is its user's own; the child plays that user reading a read-only network.
    fs::permissions(dir / "workstation.json", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Each regular file in the server folder becomes read-only too.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write anything: the user who may not is played by a child that gives its rights away.
    const pid_t child = ::fork();
    if (child == 0) {
        // Each failed check sets its own bit, so a single exit code shows every step that went
        // wrong; the parent's message lists the bits.
        int code = 0;
        try {
            // A root process drops to group and user 65534 before it builds its client; it exits
            // with 10 if either call fails.
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(10);
            emulation::EmulatedNetWare own(dir / "network", dir / "workstation.json");
            NWConnHandle handle = 0;
            NWObjectId id = 0;
            if (own.openConnection(ref, handle) != NW_OK)
                code |= 1;
            else if (own.objectId(handle, "READER", OT_USER, id) != NW_OK)
                code |= 2; // reading a read-only server
            if (own.createObject(handle, "WRITER", OT_GROUP, 0, 0x31) != IO_ERROR)
                code |= 4;
            NWConnRef other = 0;
            // The attach must fail, and its detail must name the workstation file.
            if (own.attachToServer("FS1", other) != IO_ERROR ||
                own.failureDetail().find("workstation.json") == std::string::npos)
                code |= 8; // the workstation file that cannot be written is named
        } catch (...) {
            code |= 16;
        }
        ::_exit(code);
    }
    EXPECT_EQ(exitCode(child), 0) << "1: no connection, 2: no read, 4: a write, 8: no file named, 16: raised";
    // Gives the owner full rights on the server folder again; the files inside stay read-only.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(SharedStateTest, AWorkstationFileThatCannotBeReadIsNeverTakenForAnEmptyOne) {
    const fs::path station = dir / "workstation.json";
    loginTo("FS2", "JNOWAK");
    // Keeps the workstation file's text after JNOWAK logs in, then moves the file aside. Each case
    // puts something that is not a regular file in its place.
    const std::string kept = [&] {
        std::ifstream in(station);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    const fs::path saved = dir / "saved.json";
    fs::rename(station, saved);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(station.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", station); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(station); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        emulation::EmulatedNetWare other(dir / "network", station);
        NWConnRef ref = 0;
        // Neither waits for a writer nor fills the memory, and never writes an empty workstation over it.
        EXPECT_EQ(other.attachToServer("FS1", ref), IO_ERROR);
        EXPECT_NE(other.failureDetail().find(c.reason), std::string::npos) << other.failureDetail();
        // symlink_status checks the link itself rather than its target: the client must not have
        // replaced it with a regular file.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(station)));
        fs::remove(station);
    }
    fs::rename(saved, station);
    std::ifstream in(station);
    std::stringstream text;
    text << in.rdbuf();
    // The saved file, moved back, must be unchanged.
    EXPECT_EQ(text.str(), kept);
}

TEST_F(SharedStateTest, AServerStateWaitingAsAFifoIsRefusedNotWaitedOn) {
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    const fs::path waiting = serverFolder("FS2") / "server.json";
    // A FIFO named server.json stands where a file to import would be.
    ASSERT_EQ(::mkfifo(waiting.c_str(), 0600), 0);
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    int number = 0;
    NWConnRef ref = 0;
    // Gives the connection's reference, so the other client can open the same connection.
    ASSERT_EQ(client->connRefOfHandle(handle, ref), NW_OK);
    NWConnHandle otherHandle = 0;
    ASSERT_EQ(other.openConnection(ref, otherHandle), NW_OK);
    EXPECT_EQ(other.volumeNumber(otherHandle, "SYS", number), IO_ERROR);
    // The detail names server.json, and once the FIFO is gone the same call works.
    EXPECT_NE(other.failureDetail().find("server.json"), std::string::npos) << other.failureDetail();
    fs::remove(waiting);
    EXPECT_EQ(other.volumeNumber(otherHandle, "SYS", number), NW_OK);
}

TEST_F(SharedStateTest, AHandleStandsForItsConnectionAndNoOtherOfTheSameNumber) {
    const NWConnRef fs2 = loginTo("FS2", "SUPERVISOR");
    const NWConnHandle handle = open(fs2);
    std::string name;
    ASSERT_EQ(client->serverName(handle, name), NW_OK);
    // The workstation file is made anew (another login session, a reset) and the old reference is issued again,
    // now for FS1: the handle does not follow the number to the other server.
    const fs::path station = dir / "workstation.json";
    fs::remove(station);
    // A new workstation file reuses the handle's reference number, now for FS1. The handle must
    // answer INVALID_CONNECTION and not follow the number to the other server.
    writeFile(station, "{\"instance\": \"another\", \"nextRef\": " + std::to_string(fs2 + 1) +
                           ", \"connections\": [{\"ref\": " + std::to_string(fs2) +
                           ", \"server\": \"FS1\", \"authenticated\": false, \"user\": \"\", \"objectId\": 0}]}");
    EXPECT_EQ(client->serverName(handle, name), INVALID_CONNECTION);
    NWConnRef ref = 0;
    EXPECT_EQ(client->connRefOfHandle(handle, ref), INVALID_CONNECTION);
    // A file made anew numbers from a random start.
    fs::remove(station);
    NWConnRef first = 0, second = 0;
    ASSERT_EQ(client->attachToServer("FS1", first), NW_OK);
    fs::remove(station);
    ASSERT_EQ(client->attachToServer("FS1", second), NW_OK);
    // Two workstation files made anew give their first connections different references.
    EXPECT_NE(first, second);
}

TEST_F(SharedStateTest, StateFilesAreTheirOwnersAlone) {
    // With umask 022, new files would be readable by group and others, yet the checks below expect
    // owner-only modes.
    const mode_t umaskBefore = ::umask(022);
    emulation::NetworkAdmin(client->network()).addServer("FS3", "");
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    ASSERT_EQ(client->createDirectory(handle, 0, "SYS:MAIL\\1234", 0xFF), NW_OK);
    ::umask(umaskBefore);
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(serverFolder("FS3") / "server.db"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(dir / "workstation.json"), fs::perms::owner_read | fs::perms::owner_write);
    // The new folder on disk is open to its owner alone.
    EXPECT_EQ(mode(serverFolder("FS2") / "SYS" / "MAIL" / "1234"), fs::perms::owner_all);
}

TEST_F(SharedStateTest, LinkedServerAndVolumeFoldersAreRefused) {
    loginTo("FS2", "SUPERVISOR");
    const fs::path outside = dir / "outside";
    fs::create_directories(outside / "LOGIN");
    // A volume's folder that leads elsewhere on this machine is no volume.
    const fs::path sys = serverFolder("FS2") / "SYS";
    // The real SYS folder is moved aside and replaced by a link to a folder outside that has a
    // LOGIN folder.
    fs::rename(sys, dir / "real-sys");
    fs::create_directory_symlink(outside, sys);
    std::string host;
    EXPECT_EQ(client->localPath("\\\\FS2\\SYS\\LOGIN", host), VOLUME_NOT_EXIST);
    EXPECT_EQ(client->writeFile("\\\\FS2\\SYS\\LOGIN\\X", "x"), VOLUME_NOT_EXIST);
    // No file appears in the folder the link points to.
    EXPECT_FALSE(fs::exists(outside / "LOGIN" / "X"));
    // Nor is a server's folder that is a link.
    fs::create_directory_symlink(serverFolder("FS2"), dir / "network" / "FS4");
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    NWConnRef ref = 0;
    EXPECT_EQ(other.attachToServer("FS4", ref), UNKNOWN_SERVER);
}

#pragma once
// A peer on a loopback port that plays a script on its own thread, so that the blocking exchanges of
// the code under test (which run on the test's thread) can be answered, or deliberately not.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class ScriptedPeer {
public:
    class Link {
    public:
        explicit Link(int socketFd) : fd(socketFd) {}
        // Reads exactly n bytes; empty when the other side closed first.
        std::string Read(std::size_t n);
        void Write(const std::string& bytes);
        // Waits until the other end, a socket of this process, has taken every byte written so far out of the
        // system's buffer (or is closed): what is written next reaches it in a read of its own.
        void WaitUntilRead();
        // Waits until the other end closes the connection (anything it still sends is dropped).
        void WaitUntilClosed();
        // The module's own slowness, as the behaviour under test (a late answer, a trickle); never a wait for the
        // code under test.
        void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
        // Opens a further connection to a port of the other side (the screen connection).
        Link ConnectBack(std::uint16_t port);
        void Close();
        int Fd() const { return fd; }

    private:
        int fd;
    };

    // Listens on 127.0.0.1 with a port chosen by the system; the script runs for the first connection.
    explicit ScriptedPeer(std::function<void(Link&)> script);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t Port() const { return port; }
    // Waits for the script to finish.
    void Join();

private:
    int listenFd = -1;
    std::uint16_t port = 0;
    std::thread worker;
};

std::string Command(std::uint16_t code, std::uint16_t argument);
std::string Reply(std::int32_t value);
std::string Counted(const std::string& text);

// The module's side of a session with the one station "Stacja,1:2": the station list, the empty password
// accepted, the station taken and its screen connection opened back to the terminal, which is returned.
ScriptedPeer::Link AnswerStationSession(ScriptedPeer::Link& link);

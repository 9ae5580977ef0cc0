/*
 * Serves one loopback TCP connection from a worker thread so a test script can answer the terminal
 * byte by byte. The constructor binds a port the system picks and starts the thread, which accepts
 * once, hands a Link to the script and closes it afterwards; Join and the destructor wait for the
 * script to finish. A Link wraps one socket. Read and Write loop until every byte has moved,
 * WaitUntilRead finds the peer socket inside this same process and polls its receive queue, and
 * ConnectBack opens the screen connection the terminal asked for. AnswerStationSession strings
 * these calls into the module's side of a session start.
 */
#include "ScriptedPeer.h"

#include "terminal/protocol/ControlProtocol.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Thin wrappers, so scripts can build protocol bytes without naming the protocol namespace.
std::string Command(std::uint16_t code, std::uint16_t argument) {
    return kelmo::terminal::EncodeCommand(code, argument);
}
std::string Reply(std::int32_t value) {
    return kelmo::terminal::EncodeReply(value);
}
std::string Counted(const std::string& text) {
    return kelmo::terminal::EncodeCountedString(text);
}

// Each Read takes exactly what the terminal sends at that step, so the order must follow the
// terminal's requests one for one; a length that is off shifts every later step. The fourth
// command read carries the screen port in its argument bytes, low byte first: bytes 0x34 and 0x12
// give port 0x1234.
ScriptedPeer::Link AnswerStationSession(ScriptedPeer::Link& link) {
    link.Read(4);
    link.Write(Counted("Stacja,1:2") + Counted(""));
    link.Read(4 + 2); // the empty password
    link.Write(Reply(1));
    link.Read(4 + 10);
    link.Write(Reply(0));
    const std::string portCommand = link.Read(4);
    link.Write(Reply(0));
    link.Read(4);
    link.Write(Reply(1));
    return link.ConnectBack(static_cast<std::uint16_t>(static_cast<unsigned char>(portCommand[2]) |
                                                       (static_cast<unsigned char>(portCommand[3]) << 8)));
}

namespace {
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

// If the peer closes or an error occurs partway, the bytes already received are dropped and an
// empty string comes back, which callers treat as the end of the stream; an n of 0 also returns an
// empty string.
std::string ScriptedPeer::Link::Read(std::size_t n) {
    std::string bytes(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, bytes.data() + got, n - got, 0);
        if (r <= 0)
            return {};
        got += static_cast<std::size_t>(r);
    }
    return bytes;
}

// MSG_NOSIGNAL keeps a write to a closed peer from raising SIGPIPE; any error stops the write
// quietly, and the rest stays unsent.
void ScriptedPeer::Link::Write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (w <= 0)
            return;
        sent += static_cast<std::size_t>(w);
    }
}

namespace {
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The socket of this process at the other end of fd: its own address is fd's peer, its peer is fd's address.
int OtherEnd(int fd) {
    sockaddr_in mine{};
    sockaddr_in theirs{};
    socklen_t length = sizeof mine;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &length);
    length = sizeof theirs;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &length);
    // Names in /proc/self/fd that are not numbers give atoi 0, so they are skipped along with
    // descriptors 0 to 2. A match must be an IPv4 socket whose local address is fd's peer and
    // whose peer is fd's local address, so -1 comes back when the other end lives in another
    // process or is already closed.
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(fds)) {
        const int candidate = std::atoi(entry->d_name);
        if (candidate <= 2 || candidate == fd)
            continue;
        sockaddr_in local{};
        sockaddr_in remote{};
        socklen_t size = sizeof local;
        if (::getsockname(candidate, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET)
            continue;
        size = sizeof remote;
        if (::getpeername(candidate, reinterpret_cast<sockaddr*>(&remote), &size) != 0)
            continue;
        if (SameAddress(local, theirs) && SameAddress(remote, mine)) {
            found = candidate;
            break;
        }
    }
    ::closedir(fds);
    return found;
}
} // namespace

// Polls every millisecond until FIONREAD on the other end reports no queued bytes. A script that
// writes a packet as 1 byte, 10 bytes and the rest therefore has each piece read on its own. An
// ioctl error ends the wait.
void ScriptedPeer::Link::WaitUntilRead() {
    const int other = OtherEnd(fd);
    if (other < 0)
        return; // closed already: nothing is left to read
    for (int pending = 1; pending > 0;) {
        if (::ioctl(other, FIONREAD, &pending) != 0)
            return;
        if (pending > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Returns on an orderly close (recv gives 0) or on an error; bytes that arrive meanwhile are
// discarded one at a time.
void ScriptedPeer::Link::WaitUntilClosed() {
    char byte = 0;
    while (::recv(fd, &byte, 1, 0) > 0) {
    }
}

// A failed connect closes the socket and returns a Link with fd -1, whose Reads then give empty
// strings at once.
ScriptedPeer::Link ScriptedPeer::Link::ConnectBack(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return Link(-1);
    }
    return Link(s);
}

// Setting fd to -1 makes a second Close do nothing, as when the worker closes a link the script
// already closed.
void ScriptedPeer::Link::Close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Binding port 0 lets the system choose, and getsockname reads the choice back; the backlog is 1
// because only the first connection is accepted. The thread captures this, so the object must
// outlive it, which the destructor's Join ensures.
ScriptedPeer::ScriptedPeer(std::function<void(Link&)> script) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd, 1) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker = std::thread([this, script = std::move(script)] {
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            return;
        Link link(fd);
        script(link);
        link.Close();
    });
}

void ScriptedPeer::Join() {
    if (worker.joinable())
        worker.join();
}

// Join comes before close, so the worker never calls accept on a descriptor that is already
// closed.
ScriptedPeer::~ScriptedPeer() {
    // Unblocks an accept that never got its connection.
    ::shutdown(listenFd, SHUT_RDWR);
    Join();
    ::close(listenFd);
}

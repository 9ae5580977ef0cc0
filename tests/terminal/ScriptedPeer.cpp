#include "ScriptedPeer.h"

#include "terminal/protocol/ControlProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

std::string Command(std::uint16_t code, std::uint16_t argument) {
    return kelmo::terminal::EncodeCommand(code, argument);
}
std::string Reply(std::int32_t value) {
    return kelmo::terminal::EncodeReply(value);
}
std::string Counted(const std::string& text) {
    return kelmo::terminal::EncodeCountedString(text);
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

void ScriptedPeer::Link::Write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (w <= 0)
            return;
        sent += static_cast<std::size_t>(w);
    }
}

ScriptedPeer::Link ScriptedPeer::Link::ConnectBack(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return Link(-1);
    }
    return Link(s);
}

void ScriptedPeer::Link::Close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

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

ScriptedPeer::~ScriptedPeer() {
    // Unblocks an accept that never got its connection.
    ::shutdown(listenFd, SHUT_RDWR);
    Join();
    ::close(listenFd);
}

#pragma once
// A screen packet that breaks the packet format. The session that receives one ends without a message, so the
// text is for logs, tests and the screendump tool.

#include <stdexcept>
#include <string>

namespace kelmo::screenpack {

class EMalformedScreenPacket : public std::runtime_error {
public:
    explicit EMalformedScreenPacket(const std::string& what) : std::runtime_error(what) {}
};

} // namespace kelmo::screenpack

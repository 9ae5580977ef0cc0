// Feeds arbitrary bytes to the readers of what a server answers and what its files hold: SET parameter
// descriptions (TSetCmd), typed and stored tick texts, start-up file lines, server-module replies and the
// module's own request reader. None may crash, read outside its buffer or lose the line it was asked to set.
#include "netware/ConfigFile.h"
#include "netware/ServerModuleRequests.h"
#include "netware/SetCommands.h"
#include "netware/emulation/ServerModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelmo::netware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const std::string text(bytes.begin(), bytes.end());

    TSetCmd command("P", bytes, static_cast<std::uint8_t>(data[0] % 7));
    SetValueFromText(command, text);
    try {
        (void)TextToTicks(text);
    } catch (const std::invalid_argument&) {
    }
    (void)TicksToText(command.Value);
    (void)ReplyText(bytes);

    const std::string rewritten = RewriteSetLines(text, "Set Bindery Context", "Acme");
    if (rewritten.find("Set Bindery Context = Acme") == std::string::npos)
        std::abort();

    emulation::ServerModuleContext context;
    context.dosPartition = "/nonexistent";
    context.resolve = [](const std::string&) { return std::optional<std::filesystem::path>(); };
    std::vector<std::uint8_t> reply;
    (void)emulation::serverModuleRequest(context, bytes, reply);
    return 0;
}

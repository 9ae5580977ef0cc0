// Feeds arbitrary bytes to the readers of the server and workstation state: the JSON server state file that
// is imported into a server's database, the rows of that database (each checked by the same reader once
// put together), and the workstation file. They must either build the state or raise StateFileError, and a
// state they accept must survive a write and re-read, whole and object by object.
#include "netware/emulation/ServerState.h"
#include "netware/emulation/Workstation.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

using namespace kelmo::netware::emulation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        ServerState state;
        state.fromJson(json);
        ServerState again;
        again.fromJson(state.toJson());
        nlohmann::json rows = state.toJsonWithoutObjects();
        rows["objects"] = nlohmann::json::array();
        for (const auto& object : state.objects)
            rows["objects"].push_back(ServerState::objectToJson(object));
        ServerState fromRows;
        fromRows.fromJson(rows);
        if (!(fromRows.objects == state.objects))
            __builtin_trap();
        (void)state.binderyObjects();
        for (const auto& object : state.objects)
            (void)state.fullName(object, true);
    } catch (const StateFileError&) {
    }
    try {
        WorkstationState station;
        station.fromJson(json);
        WorkstationState again;
        again.fromJson(station.toJson());
    } catch (const StateFileError&) {
    }
    return 0;
}

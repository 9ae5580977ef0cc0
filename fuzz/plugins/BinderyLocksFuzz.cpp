// The reader of the menu rights kept in a bindery property, on arbitrary property values.

#include "plugins/netware/BinderyLocks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace kelmo::plugins;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> value(data, data + size);
    try {
        // What was read must be writable again and read back the same.
        const std::vector<StoredLocks> entries = DecodeBinderyLocks(value);
        try {
            if (DecodeBinderyLocks(EncodeBinderyLocks(entries)) != entries)
                __builtin_trap();
        } catch (const BinderyLocksError&) {
            // Rights read from a value longer than one property may hold cannot be written back: allowed.
        }
    } catch (const BinderyLocksError&) {
    }
    return 0;
}

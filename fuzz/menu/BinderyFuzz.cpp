// BIND.DAT comes from outside: the reader must end on any bytes without reading past them, and what it
// loads must write and read back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "menu/TBindery.h"
#include "menu/TEncStream.h"

using namespace kelmo::menu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto stream = TEncStream::FromBytes(std::string(reinterpret_cast<const char*>(data), size), BinderyRandomLimit,
                                        BinderyPlainLimit);
    TBindery bindery;
    if (bindery.Read(stream) != BinderyReadResult::Loaded) {
        if (bindery.Count() != 0) {
            __builtin_trap();
        }
        return 0;
    }
    auto written = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    bindery.Write(written);
    auto again = TEncStream::FromBytes(written.Bytes(), BinderyRandomLimit, BinderyPlainLimit);
    TBindery reread;
    if (reread.Read(again) != BinderyReadResult::Loaded || reread.Count() != bindery.Count()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < bindery.Count(); ++i) {
        const auto& a = bindery.Object(i);
        const auto& b = reread.Object(i);
        if (a.ObjectId != b.ObjectId || a.ObjectName != b.ObjectName || a.Properties.size() != b.Properties.size()) {
            __builtin_trap();
        }
    }
    return 0;
}

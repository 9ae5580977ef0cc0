// Writes seed databases for the BIND.DAT fuzzer: an empty one, users and groups with set properties, and
// one with a foreign signature.

#include <string>

#include "fuzz/menu/SeederSupport.h"
#include "menu/TBindery.h"
#include "menu/TEncStream.h"

using namespace kelmo::menu;
using namespace kelmo::menu::fuzz;

namespace {

// Every seed object gets security 0x31 and starts with no properties.
std::unique_ptr<TBinderyObject> Object(std::uint32_t id, std::uint8_t type, const std::string& name) {
    auto object = std::make_unique<TBinderyObject>();
    object->ObjectId = id;
    object->ObjectType = type;
    object->ObjectName = name;
    object->ObjectSecurity = 0x31;
    return object;
}

// Writes through an in-memory stream with the same limits the fuzzer reads with, then saves the
// stream's bytes as the seed.
void Save(const TBindery& bindery, const std::filesystem::path& path) {
    auto stream = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    bindery.Write(stream);
    WriteSeed(path, stream.Bytes());
}

void WriteSeeds(const std::filesystem::path& dir) {
    SeedScrambleRandom(7);
    Save(TBindery(), dir / "empty");

    TBindery bindery;
    bindery.HeaderNumber = 1;
    bindery.Add(Object(0x01000001, 1, "SUPERVISOR"));
    bindery.Add(Object(0x01000002, 1, "KOWALSKI"));
    // EVERYONE gets a GROUP_MEMBERS property that lists the two users' ids. This gives the seed an
    // object that carries a set property.
    auto group = Object(0x01000003, 2, "EVERYONE");
    auto members = std::make_unique<TProperty>();
    members->PropertyName = "GROUP_MEMBERS";
    members->PropertyFlags = 2;
    members->SetObjectIds({0x01000001, 0x01000002});
    group->Properties.push_back(std::move(members));
    bindery.Add(std::move(group));
    Save(bindery, dir / "users-groups");

    // Holds only a signature string and nothing else. The header describes it as a foreign
    // signature, so the reader is started on a file that is not its own.
    auto foreign = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    foreign.WriteStr("BINDEM_2.0\x1A");
    WriteSeed(dir / "foreign", foreign.Bytes());
}

} // namespace

int main(int argc, char** argv) {
    return RunSeeder(argc, argv, WriteSeeds);
}

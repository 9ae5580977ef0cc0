#pragma once
// Everything an emulated server keeps besides its volumes: bindery objects with their properties,
// the NDS tree, SET parameters, trustees and the server module. Read from and written to the state
// file as JSON; the reader checks every field and raises StateFileError on anything malformed.
//
// A state read from the server's database may hold only a part of the server (StatePart): a call reads
// what it needs, so that a fresh process pays for what it touches rather than for the server's size.

#include "netware/NetWareTypes.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

class StateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How much of a server a state holds; each part holds the ones before it.
enum class StatePart {
    Settings,  // name, tree, volumes, SET parameters, trustees, the server module, who has console rights
    Objects,   // and every object without its properties
    Everything // and the objects' properties
};

struct Property {
    std::string name;
    std::uint8_t flags = 0;
    std::uint8_t security = 0;
    std::vector<PropertySegment> segments; // item property
    std::vector<NWObjectId> members;       // set property
    bool isSet() const { return (flags & BF_SET) != 0; }
    bool operator==(const Property&) const = default;
};

// A bindery object, an NDS object, or both: an NDS user or group inside a container that the
// "Bindery Context" names is also seen in the bindery.
struct ServerObject {
    NWObjectId id = 0;
    std::string name;       // bindery names are upper case; NDS names keep their case
    std::uint16_t type = 0; // bindery type; 0 for NDS-only objects (containers)
    std::uint8_t flags = 0;
    std::uint8_t security = 0x31;
    bool supervisor = false;  // may change the server (console operator and supervisor rights)
    std::string passwordHash; // empty: no password set
    std::string ndsClass;     // empty: a bindery-only object
    NWObjectId parent = 0;    // NDS container; 0 directly under [Root]
    std::vector<Property> properties;

    bool inTree() const { return !ndsClass.empty(); }
    Property* findProperty(const std::string& propertyName);
    const Property* findProperty(const std::string& propertyName) const;
    bool operator==(const ServerObject&) const = default;
};

struct Volume {
    std::string name;
    std::vector<std::uint8_t> nameSpaces{NW_NS_DOS};
    bool hasNameSpace(std::uint8_t ns) const;
    bool operator==(const Volume&) const = default;
};

struct SetParameter {
    std::string name;
    SetParameterType type = SetParameterType::Number;
    int category = 0;
    std::uint32_t flags = 0;
    std::uint32_t number = 0; // every type but String
    std::string text;         // String
    bool operator==(const SetParameter&) const = default;
};

struct Trustee {
    std::string path; // "VOL:DIR\SUB", upper case
    NWObjectId objectId = 0;
    std::uint16_t rights = 0;
    bool operator==(const Trustee&) const = default;
};

struct ServerState {
    StatePart loaded = StatePart::Everything;
    std::string name;
    std::string tree; // empty: a bindery-only server
    NWObjectId nextId = 0x01000001;
    std::vector<Volume> volumes;
    std::vector<ServerObject> objects;
    std::vector<std::string> setCategories;
    std::vector<SetParameter> setParameters;
    std::vector<Trustee> trustees;
    bool moduleLoaded = false;
    // The objects with console rights: supervisors and those security-equal to one, in id order. Known in
    // every part; worked out from the objects by findConsoleOperators, or asked of the database.
    std::vector<NWObjectId> consoleOperators;

    bool holds(StatePart part) const { return loaded >= part; }
    bool isConsoleOperator(NWObjectId id) const;
    // Works consoleOperators out from the objects and their properties (a state holding everything).
    void findConsoleOperators();
    bool isNDS() const { return !tree.empty(); }
    const Volume* findVolume(const std::string& volumeName) const;
    ServerObject* findObject(NWObjectId id);
    const ServerObject* findObject(NWObjectId id) const;
    // Objects that the bindery shows, matched by name and type (OT_WILD: any).
    std::vector<const ServerObject*> binderyObjects() const;
    ServerObject* findBinderyObject(const std::string& objectName, std::uint16_t type);
    const ServerObject* findBinderyObject(const std::string& objectName, std::uint16_t type) const;
    bool inBindery(const ServerObject& object) const;
    // The same with the bindery contexts worked out once by the caller.
    bool inBindery(const ServerObject& object, const std::vector<NWObjectId>& contexts) const;
    SetParameter* findSetParameter(const std::string& parameterName);
    const SetParameter* findSetParameter(const std::string& parameterName) const;
    NWObjectId allocateId() { return nextId++; }
    // The trustee assignments of a new server (FileRights.h), where they are missing.
    void addDefaultTrustees();

    // NDS names. A full name lists the object and its containers up to the root ("Admin.Acme").
    std::string fullName(const ServerObject& object, bool typed) const;
    // Resolves a full name, typed or typeless, with or without a leading '.'; nullptr when missing.
    const ServerObject* findByFullName(const std::string& fullName) const;
    std::vector<const ServerObject*> children(NWObjectId parent) const;
    // The containers that the "Bindery Context" parameter names.
    std::vector<NWObjectId> binderyContexts() const;

    void fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    // toJson() in parts, so that a store can keep each object on its own: everything but "objects", and
    // one element of "objects" (both UTF-8).
    nlohmann::json toJsonWithoutObjects() const;
    static nlohmann::json objectToJson(const ServerObject& object);
};

bool isContainerClass(const std::string& ndsClass);
// "O", "OU", "C", "L" or "CN".
std::string namingAttribute(const std::string& ndsClass);
// Each component without its "XX=" attribute type.
std::string withoutTypes(const std::string& name);

} // namespace kelmo::netware::emulation

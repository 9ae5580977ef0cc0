/*
 * Reads and writes one server's state as JSON and answers lookups on it. fromJson converts the
 * text values to CP1250 and checks every field through helpers that throw StateFileError. It
 * builds a fresh state and replaces *this only after all of it has been read, and toJson writes
 * version 2 with text converted back to UTF-8. Objects are found by id, by bindery name, or by a
 * dotted full name walked down from the tree root; bindery names cover plain objects and tree
 * objects whose parent is a "Bindery Context" container. consoleOperators is a sorted cache that
 * findConsoleOperators rebuilds and isConsoleOperator searches by binary search, so it has to be
 * rebuilt whenever objects change.
 */
#include "netware/emulation/ServerState.h"

#include "netware/ServerPath.h"
#include "netware/emulation/FileRights.h"

#include "netware/emulation/NameRules.h"
#include "netware/emulation/StateText.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace kelmo::netware::emulation {

using nlohmann::json;

namespace {

// Each required field is checked in this one place; a non-object counts as a missing field.
const json& field(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        throw StateFileError(std::string("missing field ") + key);
    return object[key];
}

// The range is checked against T: 300 read as std::uint8_t, or -1 read as std::uint32_t, throws
// "number out of range". Numbers with a fraction are refused even when whole, such as 1.0.
template <typename T> T number(const json& value) {
    if (!value.is_number_integer())
        throw StateFileError("a number expected");
    // Unsigned values are taken apart from signed ones so that values above INT64_MAX still
    // compare correctly.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            throw StateFileError("number out of range");
        return static_cast<T>(n);
    }
    const auto n = value.get<std::int64_t>();
    if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        throw StateFileError("number out of range");
    return static_cast<T>(n);
}

template <typename T> T numberField(const json& object, const char* key) {
    return number<T>(field(object, key));
}

std::string text(const json& value) {
    if (!value.is_string())
        throw StateFileError("a text expected");
    return value.get<std::string>();
}

std::string textField(const json& object, const char* key) {
    return text(field(object, key));
}

bool flagField(const json& object, const char* key, bool fallback) {
    // A missing flag takes the fallback, but one that is present and not a boolean is an error.
    if (!object.contains(key))
        return fallback;
    if (!object[key].is_boolean())
        throw StateFileError(std::string("a flag expected: ") + key);
    return object[key].get<bool>();
}

const json& arrayField(const json& object, const char* key) {
    const json& value = field(object, key);
    if (!value.is_array())
        throw StateFileError(std::string("a list expected: ") + key);
    return value;
}

// Bytes kept as hexadecimal text so that the state file stays readable and diffable.
std::string toHex(const PropertySegment& segment) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (auto byte : segment) {
        // High nibble first, in upper-case digits: 0x3C becomes "3C".
        result += digits[byte >> 4];
        result += digits[byte & 15];
    }
    return result;
}

PropertySegment fromHex(const std::string& hex) {
    // Exactly two digits per byte are required; digits of either case are read, while toHex always
    // writes upper case.
    if (hex.size() != 256)
        throw StateFileError("a property segment must hold 128 bytes");
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        throw StateFileError("bad hexadecimal digit");
    };
    PropertySegment segment{};
    for (std::size_t i = 0; i < segment.size(); ++i)
        segment[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1]));
    return segment;
}

Property propertyFromJson(const json& j) {
    Property p;
    p.name = textField(j, "name");
    p.flags = numberField<std::uint8_t>(j, "flags");
    p.security = numberField<std::uint8_t>(j, "security");
    // isSet decides which single list the property carries, members for a set and segments
    // otherwise, both when reading and when writing.
    if (p.isSet()) {
        for (const auto& member : arrayField(j, "members"))
            p.members.push_back(number<NWObjectId>(member));
    } else {
        for (const auto& segment : arrayField(j, "segments"))
            p.segments.push_back(fromHex(text(segment)));
    }
    return p;
}

json propertyToJson(const Property& p) {
    json j = {{"name", p.name}, {"flags", p.flags}, {"security", p.security}};
    if (p.isSet()) {
        j["members"] = p.members;
    } else {
        json segments = json::array();
        for (const auto& segment : p.segments)
            segments.push_back(toHex(segment));
        j["segments"] = segments;
    }
    return j;
}

ServerObject objectFromJson(const json& j) {
    ServerObject o;
    o.id = numberField<NWObjectId>(j, "id");
    o.name = textField(j, "name");
    o.type = numberField<std::uint16_t>(j, "type");
    o.flags = numberField<std::uint8_t>(j, "flags");
    o.security = numberField<std::uint8_t>(j, "security");
    // Optional fields: supervisor defaults to false, a missing password leaves the hash empty, and
    // an object without "nds" gets no class or parent.
    o.supervisor = flagField(j, "supervisor", false);
    if (j.contains("password"))
        o.passwordHash = textField(j, "password");
    if (j.contains("nds")) {
        const json& nds = field(j, "nds");
        o.ndsClass = textField(nds, "class");
        o.parent = numberField<NWObjectId>(nds, "parent");
        // A tree object must have a class, since its naming attribute in fullName comes from it.
        if (o.ndsClass.empty())
            throw StateFileError("an NDS object without class");
    }
    for (const auto& property : arrayField(j, "properties"))
        o.properties.push_back(propertyFromJson(property));
    return o;
}

json objectToJsonText(const ServerObject& o) {
    json j = {{"id", o.id}, {"name", o.name}, {"type", o.type}, {"flags", o.flags}, {"security", o.security}};
    // Defaults are left out, and fromJson reads absent fields back as those same defaults.
    if (o.supervisor)
        j["supervisor"] = true;
    if (!o.passwordHash.empty())
        j["password"] = o.passwordHash;
    if (o.inTree())
        j["nds"] = {{"class", o.ndsClass}, {"parent", o.parent}};
    json properties = json::array();
    for (const auto& p : o.properties)
        properties.push_back(propertyToJson(p));
    j["properties"] = properties;
    return j;
}

std::vector<std::string> nameParts(const std::string& name) {
    // Splits at every dot and keeps empty parts: "A..B" gives {"A","","B"} and "" gives {""}.
    std::vector<std::string> parts;
    std::string current;
    for (char c : name) {
        if (c == '.') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string withoutType(const std::string& part) {
    const auto eq = part.find('=');
    // Only the text after the first '=' is kept: "OU=SALES" gives "SALES", and a part without '='
    // is returned unchanged.
    return eq == std::string::npos ? part : part.substr(eq + 1);
}

} // namespace

Property* ServerObject::findProperty(const std::string& propertyName) {
    for (auto& p : properties)
        if (sameName(p.name, propertyName))
            return &p;
    return nullptr;
}

const Property* ServerObject::findProperty(const std::string& propertyName) const {
    // The const overload reuses the non-const search, which does not modify anything.
    return const_cast<ServerObject*>(this)->findProperty(propertyName);
}

bool ServerState::isConsoleOperator(NWObjectId id) const {
    // Relies on consoleOperators being sorted, which findConsoleOperators ensures.
    return std::binary_search(consoleOperators.begin(), consoleOperators.end(), id);
}

void ServerState::findConsoleOperators() {
    consoleOperators.clear();
    for (const auto& o : objects) {
        bool operatorRights = o.supervisor;
        // An object is an operator when it is a supervisor or when SECURITY_EQUALS lists a
        // supervisor object; only one level of equivalence is followed.
        if (const Property* equals = o.findProperty("SECURITY_EQUALS"); equals && !operatorRights)
            for (NWObjectId id : equals->members)
                if (const ServerObject* other = findObject(id); other && other->supervisor)
                    operatorRights = true;
        if (operatorRights)
            consoleOperators.push_back(o.id);
    }
    // Sorted for the binary search in isConsoleOperator.
    std::sort(consoleOperators.begin(), consoleOperators.end());
}

bool Volume::hasNameSpace(std::uint8_t ns) const {
    return std::find(nameSpaces.begin(), nameSpaces.end(), ns) != nameSpaces.end();
}

const Volume* ServerState::findVolume(const std::string& volumeName) const {
    std::string bare = volumeName;
    // "SYS:" and "SYS" find the same volume.
    if (!bare.empty() && bare.back() == ':')
        bare.pop_back();
    for (const auto& v : volumes)
        if (sameName(v.name, bare))
            return &v;
    return nullptr;
}

ServerObject* ServerState::findObject(NWObjectId id) {
    // Objects are kept in id order (ids are handed out rising, a database hands them out so); a state put
    // together in another order is still searched whole.
    const auto at = std::lower_bound(objects.begin(), objects.end(), id,
                                     [](const ServerObject& o, NWObjectId wanted) { return o.id < wanted; });
    if (at != objects.end() && at->id == id)
        return &*at;
    // Reached when the binary search misses, which also covers objects stored out of order.
    for (auto& o : objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

const ServerObject* ServerState::findObject(NWObjectId id) const {
    return const_cast<ServerState*>(this)->findObject(id);
}

bool ServerState::inBindery(const ServerObject& object) const {
    // Bindery contexts are computed only for tree objects, the only objects that need them.
    return inBindery(object, object.inTree() ? binderyContexts() : std::vector<NWObjectId>());
}

bool ServerState::inBindery(const ServerObject& object, const std::vector<NWObjectId>& contexts) const {
    // An object of type 0 is never in the bindery.
    if (object.type == 0)
        return false;
    if (!object.inTree())
        return true;
    // Only the direct parent is checked, so an object two levels under a context container is not
    // in the bindery.
    return std::find(contexts.begin(), contexts.end(), object.parent) != contexts.end();
}

std::vector<const ServerObject*> ServerState::binderyObjects() const {
    const auto contexts = binderyContexts();
    std::vector<const ServerObject*> result;
    for (const auto& o : objects)
        if (inBindery(o, contexts))
            result.push_back(&o);
    return result;
}

ServerObject* ServerState::findBinderyObject(const std::string& objectName, std::uint16_t type) {
    std::optional<std::vector<NWObjectId>> contexts; // worked out once, at the first tree object
    for (auto& o : objects) {
        if ((type != OT_WILD && o.type != type) || !sameName(o.name, objectName))
            continue;
        // The contexts are computed only when a tree object's name and type first match, and then
        // reused.
        if (o.inTree() && !contexts)
            contexts = binderyContexts();
        if (inBindery(o, o.inTree() ? *contexts : std::vector<NWObjectId>()))
            return &o;
    }
    return nullptr;
}

const ServerObject* ServerState::findBinderyObject(const std::string& objectName, std::uint16_t type) const {
    return const_cast<ServerState*>(this)->findBinderyObject(objectName, type);
}

SetParameter* ServerState::findSetParameter(const std::string& parameterName) {
    for (auto& p : setParameters)
        if (sameName(p.name, parameterName))
            return &p;
    return nullptr;
}

const SetParameter* ServerState::findSetParameter(const std::string& parameterName) const {
    return const_cast<ServerState*>(this)->findSetParameter(parameterName);
}

std::string ServerState::fullName(const ServerObject& object, bool typed) const {
    std::string result;
    const ServerObject* current = &object;
    // The depth bound guards against a cycle in a hand-edited state file.
    for (int depth = 0; current && depth < 64; ++depth) {
        if (!result.empty())
            result += '.';
        // Typed example: "CN=ADMIN.OU=SALES.O=ORG"; untyped gives "ADMIN.SALES.ORG".
        result += typed ? namingAttribute(current->ndsClass) + "=" + current->name : current->name;
        current = current->parent == 0 ? nullptr : findObject(current->parent);
    }
    return result;
}

const ServerObject* ServerState::findByFullName(const std::string& wanted) const {
    std::string bare = wanted;
    // A leading dot, the form naming a path from the root, is dropped.
    if (!bare.empty() && bare.front() == '.')
        bare.erase(0, 1);
    if (bare.empty())
        return nullptr;
    auto parts = nameParts(bare);
    NWObjectId parent = 0;
    const ServerObject* found = nullptr;
    // Walks from the last part, the top of the tree under parent 0, down to the leaf, taking the
    // first match at each level. For "CN=ADMIN.O=ORG", ORG is found at the top and then ADMIN
    // under it. Type prefixes are ignored, so "OU=ORG" matches the same container.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const std::string part = withoutType(*it);
        found = nullptr;
        for (const auto& o : objects)
            if (o.inTree() && o.parent == parent && sameName(o.name, part)) {
                found = &o;
                break;
            }
        if (!found)
            return nullptr;
        parent = found->id;
    }
    return found;
}

std::vector<const ServerObject*> ServerState::children(NWObjectId parentId) const {
    std::vector<const ServerObject*> result;
    for (const auto& o : objects)
        if (o.inTree() && o.parent == parentId)
            result.push_back(&o);
    return result;
}

std::vector<NWObjectId> ServerState::binderyContexts() const {
    std::vector<NWObjectId> result;
    const SetParameter* parameter = findSetParameter("Bindery Context");
    if (!parameter)
        return result;
    std::string current;
    // Names that find no container are skipped without error.
    auto take = [&] {
        if (const ServerObject* container = findByFullName(current))
            result.push_back(container->id);
        current.clear();
    };
    // Entries are separated by ';' and spaces are dropped everywhere, including inside names.
    for (char c : parameter->text) {
        if (c == ';')
            take();
        else if (c != ' ')
            current += c;
    }
    // Takes the entry after the last ';'; an empty entry finds nothing, since findByFullName
    // answers null for an empty name.
    take();
    return result;
}

void ServerState::fromJson(const json& utf8) {
    try {
        json j = utf8;
        // A copy is converted, so the caller's JSON keeps its UTF-8 text.
        textValuesToCp1250(j);
        ServerState s;
        // Version 1 kept no rights; version 2 holds the trustee assignments as they are.
        const int version = numberField<int>(j, "version");
        if (version != 1 && version != 2)
            throw StateFileError(version > 2 ? "a state file of a newer version (" + std::to_string(version) + ")"
                                             : "unknown state file version");
        s.name = textField(j, "name");
        s.tree = textField(j, "tree");
        s.nextId = numberField<NWObjectId>(j, "nextId");
        for (const auto& v : arrayField(j, "volumes")) {
            Volume volume;
            volume.name = textField(v, "name");
            if (!ValidVolumeName(volume.name))
                throw StateFileError("invalid volume name " + volume.name);
            volume.nameSpaces.clear();
            for (const auto& ns : arrayField(v, "nameSpaces"))
                volume.nameSpaces.push_back(number<std::uint8_t>(ns));
            s.volumes.push_back(volume);
        }
        for (const auto& o : arrayField(j, "objects"))
            s.objects.push_back(objectFromJson(o));
        for (const auto& c : arrayField(j, "setCategories"))
            s.setCategories.push_back(text(c));
        for (const auto& p : arrayField(j, "setParameters")) {
            SetParameter parameter;
            parameter.name = textField(p, "name");
            const auto type = numberField<std::uint8_t>(p, "type");
            // Types above 6 are refused before the cast, so parameter.type only ever holds values
            // 0 to 6.
            if (type > 6)
                throw StateFileError("unknown SET parameter type");
            parameter.type = static_cast<SetParameterType>(type);
            parameter.category = numberField<int>(p, "category");
            parameter.flags = numberField<std::uint32_t>(p, "flags");
            // String parameters keep their value as text; all other types keep it as a number.
            if (parameter.type == SetParameterType::String)
                parameter.text = textField(p, "value");
            else
                parameter.number = numberField<std::uint32_t>(p, "value");
            s.setParameters.push_back(parameter);
        }
        for (const auto& t : arrayField(j, "trustees"))
            s.trustees.push_back(
                {textField(t, "path"), numberField<NWObjectId>(t, "object"), numberField<std::uint16_t>(t, "rights")});
        s.moduleLoaded = flagField(j, "moduleLoaded", false);
        // Version 1 files had no trustees, so the defaults for EVERYONE are added; version 2 keeps
        // its assignments exactly as written.
        if (version == 1)
            s.addDefaultTrustees();
        // The operator cache is rebuilt from the objects just read.
        s.findConsoleOperators();
        *this = std::move(s);
    } catch (const json::exception& e) {
        // Errors from the JSON library become StateFileError; a StateFileError thrown by the
        // helpers passes through unchanged.
        throw StateFileError(e.what());
    }
}

json ServerState::toJson() const {
    // Each object is converted to UTF-8 on its own through objectToJson, so a single object can
    // also be written without the whole state.
    json result = toJsonWithoutObjects();
    json objectsJson = json::array();
    for (const auto& o : objects)
        objectsJson.push_back(objectToJson(o));
    result["objects"] = std::move(objectsJson);
    return result;
}

json ServerState::objectToJson(const ServerObject& object) {
    json result = objectToJsonText(object);
    textValuesToUtf8(result);
    return result;
}

json ServerState::toJsonWithoutObjects() const {
    json volumesJson = json::array();
    for (const auto& v : volumes)
        volumesJson.push_back({{"name", v.name}, {"nameSpaces", v.nameSpaces}});
    json parametersJson = json::array();
    for (const auto& p : setParameters) {
        json pj = {{"name", p.name}, {"type", static_cast<int>(p.type)}, {"category", p.category}, {"flags", p.flags}};
        if (p.type == SetParameterType::String)
            pj["value"] = p.text;
        else
            pj["value"] = p.number;
        parametersJson.push_back(pj);
    }
    json trusteesJson = json::array();
    for (const auto& t : trustees)
        trusteesJson.push_back({{"path", t.path}, {"object", t.objectId}, {"rights", t.rights}});
    // Always writes version 2, since rights are always kept now.
    json result = {{"version", 2},
                   {"name", name},
                   {"tree", tree},
                   {"nextId", nextId},
                   {"volumes", volumesJson},
                   {"setCategories", setCategories},
                   {"setParameters", parametersJson},
                   {"trustees", trusteesJson},
                   {"moduleLoaded", moduleLoaded}};
    textValuesToUtf8(result);
    return result;
}

void ServerState::addDefaultTrustees() {
    const ServerObject* everyone = nullptr;
    // If several EVERYONE groups qualify, the last one wins; tree objects are skipped and the name
    // is compared in upper case.
    for (const auto& o : objects)
        if (o.type == OT_GROUP && !o.inTree() && upperCase(o.name) == "EVERYONE")
            everyone = &o;
    if (!everyone)
        return;
    // A default is skipped when an assignment for the same path and object already exists,
    // whatever rights that assignment holds.
    for (const Trustee& trustee : defaultTrustees(everyone->id))
        if (std::none_of(trustees.begin(), trustees.end(),
                         [&](const Trustee& t) { return t.path == trustee.path && t.objectId == trustee.objectId; }))
            trustees.push_back(trustee);
}

bool isContainerClass(const std::string& ndsClass) {
    return ndsClass == "Organization" || ndsClass == "Organizational Unit" || ndsClass == "Country" ||
           ndsClass == "Locality";
}

std::string namingAttribute(const std::string& ndsClass) {
    if (ndsClass == "Organization")
        return "O";
    if (ndsClass == "Organizational Unit")
        return "OU";
    if (ndsClass == "Country")
        return "C";
    if (ndsClass == "Locality")
        return "L";
    // Every class other than the four containers above is named by CN.
    return "CN";
}

std::string withoutTypes(const std::string& name) {
    std::string result;
    bool first = true;
    // Removes the type prefix from each part: "CN=ADMIN.O=ORG" gives "ADMIN.ORG".
    for (const auto& part : nameParts(name)) {
        if (!first)
            result += '.';
        result += withoutType(part);
        first = false;
    }
    return result;
}

} // namespace kelmo::netware::emulation

/*
 * Carries out an administrator's changes to emulated servers through Network. Each edit runs in
 * change, which hands it to Network::update for one StatePart; an AdminError thrown by the edit
 * makes update answer non-zero, so nothing is written, and the error is raised again once the lock
 * is released. Queries use Network::read or snapshot and do not lock. Some commands touch the disk
 * as well as the state: addServer, addVolume and addUser make folders after their state update has
 * been written, and grantRights requires the target to exist on disk.
 */
#include "netware/emulation/NetworkAdmin.h"

#include "netware/ServerPath.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

using T = SetParameterType;

// Order matters: a SetParameter stores its category as a position in this list, and new servers
// get the list as their setCategories, so "Memory" is category 1.
std::vector<std::string> standardCategories() {
    return {"Communications",
            "Memory",
            "File Caching",
            "Directory Caching",
            "File System",
            "Locks",
            "Transaction Tracking",
            "Disk",
            "Time",
            "NCP",
            "Miscellaneous",
            "Error Handling",
            "Directory Services"};
}

// Linear search by exact name; a name not in the list gives the list's size, 13.
int categoryIndex(const std::string& name) {
    const auto all = standardCategories();
    return static_cast<int>(std::find(all.begin(), all.end(), name) - all.begin());
}

// Braced initialisation in SetParameter's member order: name, type, category index, flags, number,
// text. String parameters keep their value in text and pass 0 as number.
SetParameter parameter(const std::string& name, T type, const std::string& category, std::uint32_t number,
                       std::string text = {}, std::uint32_t flags = 0) {
    return {name, type, categoryIndex(category), flags, number, std::move(text)};
}

// A server without a tree gets these 24 parameters; an NDS server also gets the three Directory
// Services ones, 27 in all.
std::vector<SetParameter> standardParameters(bool nds) {
    std::vector<SetParameter> list = {
        parameter("Maximum Packet Receive Buffers", T::Number, "Communications", 100),
        parameter("Minimum Packet Receive Buffers", T::Number, "Communications", 50, {}, SET_FLAG_STARTUP_ONLY),
        parameter("New Packet Receive Buffer Wait Time", T::Ticks, "Communications", 2),
        parameter("Cache Buffer Size", T::Number, "Memory", 4096, {}, SET_FLAG_STARTUP_ONLY),
        parameter("Dirty Disk Cache Delay Time", T::Ticks, "File Caching", 66),
        parameter("Directory Cache Buffer NonReferenced Delay", T::Ticks, "Directory Caching", 100),
        parameter("Dirty Directory Cache Delay Time", T::Ticks, "Directory Caching", 9),
        parameter("Immediate Purge Of Deleted Files", T::OnOff, "File System", 0),
        parameter("Volume Low Warn All Users", T::OnOff, "File System", 1),
        parameter("Turbo FAT Re-Use Wait Time", T::Ticks, "File System", 5400),
        parameter("Minimum File Delete Wait Time", T::Ticks, "File System", 0),
        parameter("Maximum Record Locks", T::Number, "Locks", 500),
        parameter("Auto TTS Backout Flag", T::OnOff, "Transaction Tracking", 0, {}, SET_FLAG_STARTUP_ONLY),
        parameter("Enable Disk Read After Write Verify", T::OnOff, "Disk", 1),
        parameter("Time Zone", T::String, "Time", 0, "MET-1MEST"),
        parameter("Default Time Server Type", T::String, "Time", 0, "SINGLE"),
        parameter("NCP Packet Signature Option", T::Number, "NCP", 1),
        parameter("Allow Unencrypted Passwords", T::OnOff, "Miscellaneous", 0),
        parameter("Display Spurious Interrupt Alerts", T::OnOff, "Miscellaneous", 1),
        parameter("Developer Option", T::OnOff, "Miscellaneous", 0, {}, SET_FLAG_HIDDEN),
        parameter("Volume Log File State", T::Number, "Error Handling", 1),
        parameter("Volume Low Warning Threshold", T::BlockShift, "File System", 256),
        parameter("Daylight Savings Time Offset", T::TimeOffset, "Time", 3600),
        parameter("Restart Time Synchronization", T::Trigger, "Time", 0),
    };
    if (nds) {
        list.push_back(parameter("Bindery Context", T::String, "Directory Services", 0, ""));
        list.push_back(parameter("NDS Trace To Screen", T::OnOff, "Directory Services", 0));
        list.push_back(parameter("NDS Inactivity Synchronization Interval", T::Number, "Directory Services", 30));
    }
    return list;
}

// A name with a control character (ESC, LF, ...) could rewrite the terminal that shows it.
bool hasControlCharacter(const std::string& name) {
    // Bytes 0x00–0x1F and DEL are refused; bytes from 0x80 up pass, so UTF-8 names are accepted.
    return std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
}

// "Sales.Acme" → ("Sales", "Acme"); a name without '.' has an empty parent.
std::pair<std::string, std::string> splitFirst(const std::string& fullName) {
    // One leading dot is dropped and only the first remaining dot splits, so ".Sales.Acme" gives
    // ("Sales", "Acme") and "A.B.C" gives ("A", "B.C").
    std::string bare = fullName;
    if (!bare.empty() && bare.front() == '.')
        bare.erase(0, 1);
    const auto dot = bare.find('.');
    if (dot == std::string::npos)
        return {bare, {}};
    return {bare.substr(0, dot), bare.substr(dot + 1)};
}

} // namespace

// A dotted name on an NDS server is looked up by full name, and the object must also have the
// asked type. findObject then returns a pointer that allows changes. Any other name takes the
// first object of that type whose name matches, whether it is in the tree or not.
ServerObject* findAccount(ServerState& state, const std::string& name, std::uint16_t type) {
    if (name.find('.') != std::string::npos && state.isNDS()) {
        const ServerObject* found = state.findByFullName(name);
        return found && found->type == type ? state.findObject(found->id) : nullptr;
    }
    for (auto& o : state.objects)
        if (o.type == type && sameName(o.name, name))
            return &o;
    return nullptr;
}

void NetworkAdmin::change(const std::string& server, StatePart part,
                          const std::function<void(ServerState&)>& edit) const {
    // update's callback can only answer a code, so the AdminError message is kept here. Answering
    // -1 makes update skip the write, leaving the database as it was. Any other non-zero code
    // without a message is reported as an unknown server.
    std::string failure;
    const NWCCode code = net.update(
        server,
        [&](ServerState& state) -> NWCCode {
            try {
                edit(state);
                return 0;
            } catch (const AdminError& e) {
                failure = e.what();
                return -1;
            }
        },
        part);
    if (!failure.empty())
        throw AdminError(failure);
    if (code != 0)
        throw AdminError("no server " + server);
}

// Builds the whole state first and writes it with createServer, which refuses an existing server.
// Names are stored upper-cased, and an empty tree makes a bindery-only server. SUPERVISOR always
// has id 1; EVERYONE takes the next allocated id and is the trustee in the default assignments.
void NetworkAdmin::addServer(const std::string& name, const std::string& tree) const {
    if (hasControlCharacter(name) || hasControlCharacter(tree))
        throw AdminError("a server or tree name may not hold control characters");
    ServerState state;
    state.name = upperCase(name);
    state.tree = upperCase(tree);
    // Bindery-only servers stand for older servers without the long name space.
    state.volumes = {tree.empty() ? Volume{"SYS", {NW_NS_DOS}} : Volume{"SYS", {NW_NS_DOS, NW_NS_LONG}}};
    state.setCategories = standardCategories();
    state.setParameters = standardParameters(!tree.empty());
    ServerObject supervisor;
    supervisor.id = 0x00000001;
    supervisor.name = "SUPERVISOR";
    supervisor.type = OT_USER;
    supervisor.supervisor = true;
    state.objects.push_back(supervisor);
    ServerObject everyone;
    everyone.id = state.allocateId();
    everyone.name = "EVERYONE";
    everyone.type = OT_GROUP;
    everyone.properties.push_back({"GROUP_MEMBERS", BF_SET, 0x31, {}, {}});
    state.objects.push_back(everyone);
    state.trustees = defaultTrustees(everyone.id);
    try {
        net.createServer(state);
    } catch (const std::exception& e) {
        throw AdminError(e.what());
    }
    // Dereferenced without a check because createServer has just made this folder; the standard
    // SYS folders are created only once the state is written.
    const fs::path sys = *net.serverFolder(state.name) / "SYS";
    for (const char* folder : {"LOGIN", "PUBLIC", "SYSTEM", "MAIL", "ETC", "HOME"})
        fs::create_directories(sys / folder);
    // Mail folders are their owners' alone.
    fs::permissions(sys / "MAIL", fs::perms::owner_all, fs::perm_options::replace);
}

// Two steps. The volume is recorded under the lock, and its folder is made after the lock is
// released. If making the folder fails, the volume stays recorded.
void NetworkAdmin::addVolume(const std::string& server, const std::string& volume, bool longNames) const {
    if (!ValidVolumeName(volume))
        throw AdminError("invalid volume name " + volume);
    change(server, StatePart::Settings, [&](ServerState& state) {
        if (state.findVolume(volume))
            throw AdminError("volume " + volume + " exists already");
        Volume v{upperCase(volume), {NW_NS_DOS}};
        if (longNames)
            v.nameSpaces.push_back(NW_NS_LONG);
        state.volumes.push_back(v);
    });
    const auto folder = net.serverFolder(server);
    if (!folder)
        throw AdminError("no server " + server);
    try {
        // A throwaway state holding only the new volume, so makeVolumeFolders deals with this one
        // volume and not the server's others.
        ServerState volumes;
        volumes.volumes = {Volume{upperCase(volume), {}}};
        Network::makeVolumeFolders(*folder, volumes);
    } catch (const std::exception& e) {
        throw AdminError(e.what());
    }
}

// Without a class, a name with no parent becomes an Organization and a dotted one an
// Organizational Unit: "Acme" gives Organization, "Sales.Acme" gives Organizational Unit.
// Containers get bindery type 0.
NWObjectId NetworkAdmin::addContainer(const std::string& server, const std::string& fullName,
                                      std::string ndsClass) const {
    if (ndsClass.empty())
        ndsClass = splitFirst(fullName).second.empty() ? "Organization" : "Organizational Unit";
    if (!isContainerClass(ndsClass))
        throw AdminError(ndsClass + " is not a container class");
    return addTreeOrBinderyObject(server, fullName, 0, ndsClass, false);
}

// The class sets the bindery type: User gives OT_USER, Group gives OT_GROUP, and any other class
// gives 0.
NWObjectId NetworkAdmin::addObject(const std::string& server, const std::string& fullName,
                                   const std::string& ndsClass) const {
    if (ndsClass.empty())
        throw AdminError("an NDS object needs a class");
    const std::uint16_t type = ndsClass == "User" ? OT_USER : ndsClass == "Group" ? OT_GROUP : 0;
    return addTreeOrBinderyObject(server, fullName, type, ndsClass, false);
}

// A dotted name makes an NDS User. Its home folder is named after the leaf, upper-cased, so
// "clerk.Sales.Acme" gets SYS:HOME\CLERK. The object is written before the home folder is made, in
// a second update.
NWObjectId NetworkAdmin::addUser(const std::string& server, const std::string& name, bool supervisor) const {
    const bool inTree = name.find('.') != std::string::npos;
    const NWObjectId id = addTreeOrBinderyObject(server, name, OT_USER, inTree ? "User" : "", supervisor);
    addHomeFolder(server, id, upperCase(inTree ? splitFirst(name).first : name));
    return id;
}

// Takes the last assignment that gives this user exactly OwnerRights on a path starting with
// SYS:HOME\. A user with other rights there, or with none, gives nullopt.
std::optional<std::string> NetworkAdmin::homeFolderOf(const std::string& server, NWObjectId user) const {
    std::optional<std::string> home;
    net.read(
        server,
        [&](const ServerState& state) {
            for (const auto& trustee : state.trustees)
                if (trustee.objectId == user && trustee.rights == OwnerRights && trustee.path.starts_with("SYS:HOME\\"))
                    home = trustee.path;
        },
        StatePart::Settings);
    return home;
}

// Returns quietly when SYS has no folder. The error from making HOME is ignored because the folder
// usually exists already. create_directory answers false for an existing home folder, and that is
// how a second user of the same name ends up with no assignment.
void NetworkAdmin::addHomeFolder(const std::string& server, NWObjectId user, const std::string& name) const {
    // Each user gets a folder of its own, SYS:HOME\<name>, with all rights but Supervisor there. Two NDS users
    // of one name in different containers cannot share one: the second gets none (an administrator assigns one).
    const auto sys = net.volumeFolder(server, "SYS");
    if (!sys)
        return;
    const fs::path homes = *sys / actualName(*sys, "HOME");
    std::error_code error;
    fs::create_directory(homes, error);
    const fs::path home = homes / actualName(homes, name);
    if (!fs::create_directory(home, error))
        return;
    const std::string key = "SYS:HOME\\" + upperCase(name);
    change(server, StatePart::Settings, [&](ServerState& state) {
        state.trustees.push_back({key, user, OwnerRights});
    });
}

NWObjectId NetworkAdmin::addGroup(const std::string& server, const std::string& name) const {
    const bool inTree = name.find('.') != std::string::npos;
    return addTreeOrBinderyObject(server, name, OT_GROUP, inTree ? "Group" : "", false);
}

NWObjectId NetworkAdmin::addTreeOrBinderyObject(const std::string& server, const std::string& name, std::uint16_t type,
                                                const std::string& ndsClass, bool supervisor) const {
    if (hasControlCharacter(name))
        throw AdminError("a name may not hold control characters");
    NWObjectId id = 0;
    change(server, StatePart::Objects, [&](ServerState& state) {
        ServerObject object;
        object.type = type;
        object.supervisor = supervisor;
        object.ndsClass = ndsClass;
        if (!ndsClass.empty()) {
            if (!state.isNDS())
                throw AdminError(state.name + " has no NDS tree");
            const auto [leaf, parentName] = splitFirst(name);
            if (leaf.empty() || leaf.find_first_of("=;:\\/*?") != std::string::npos)
                throw AdminError("invalid name " + name);
            if (!parentName.empty()) {
                const ServerObject* parent = state.findByFullName(parentName);
                if (!parent || !isContainerClass(parent->ndsClass))
                    throw AdminError("no container " + parentName);
                object.parent = parent->id;
            } else if (!isContainerClass(ndsClass)) {
                throw AdminError("a leaf object needs a container: " + name);
            }
            if (state.findByFullName(name))
                throw AdminError(name + " exists already");
            object.name = leaf;
        } else {
            if (name.empty() || name.size() > 47 || name.find_first_of("*?/\\:;,.") != std::string::npos)
                throw AdminError("invalid name " + name);
            if (findAccount(state, name, type))
                throw AdminError(name + " exists already");
            object.name = upperCase(name);
        }
        // Each group starts with an empty member set and each user with empty group and
        // equivalence sets; addMember fills them.
        if (type == OT_GROUP)
            object.properties.push_back({"GROUP_MEMBERS", BF_SET, 0x31, {}, {}});
        if (type == OT_USER) {
            object.properties.push_back({"GROUPS_I'M_IN", BF_SET, 0x31, {}, {}});
            object.properties.push_back({"SECURITY_EQUALS", BF_SET, 0x32, {}, {}});
        }
        // The id is allocated after every check passes. A rejected object throws before this
        // point, and its edit is not written anyway.
        object.id = state.allocateId();
        id = object.id;
        state.objects.push_back(object);
    });
    return id;
}

// Changes both objects and trustees, so it needs the whole state. An undotted name, or a dotted
// one not found in the tree, takes the last non-tree object with that name. A container that still
// has children is refused.
void NetworkAdmin::removeObject(const std::string& server, const std::string& name) const {
    change(server, StatePart::Everything, [&](ServerState& state) {
        const ServerObject* found = name.find('.') != std::string::npos ? state.findByFullName(name) : nullptr;
        if (!found)
            for (const auto& o : state.objects)
                if (!o.inTree() && sameName(o.name, name))
                    found = &o;
        if (!found)
            throw AdminError("no object " + name);
        if (!state.children(found->id).empty())
            throw AdminError(name + " still holds objects");
        const NWObjectId id = found->id;
        std::erase_if(state.objects, [&](const ServerObject& o) { return o.id == id; });
        // Removes the id from every property's member list on every object, so no group or
        // equivalence set keeps pointing at the removed object.
        for (auto& o : state.objects)
            for (auto& p : o.properties)
                std::erase(p.members, id);
        std::erase_if(state.trustees, [&](const Trustee& t) { return t.objectId == id; });
    });
}

void NetworkAdmin::setPassword(const std::string& server, const std::string& user, const std::string& password) const {
    // Hash outside the lock: hashing takes a moment and must not hold up other programs.
    const std::string hash = hashPassword(password);
    change(server, StatePart::Objects, [&](ServerState& state) {
        ServerObject* account = findAccount(state, user, OT_USER);
        if (!account)
            throw AdminError("no user " + user);
        account->passwordHash = hash;
    });
}

// Keeps both sides in step: the group lists the user, and the user lists the group in
// GROUPS_I'M_IN and SECURITY_EQUALS. A missing property is created, and an id already present is
// not added again, so adding twice changes nothing.
void NetworkAdmin::addMember(const std::string& server, const std::string& group, const std::string& user) const {
    change(server, StatePart::Everything, [&](ServerState& state) {
        ServerObject* g = findAccount(state, group, OT_GROUP);
        ServerObject* u = findAccount(state, user, OT_USER);
        if (!g || !u)
            throw AdminError(!g ? "no group " + group : "no user " + user);
        auto addTo = [](ServerObject& object, const char* propertyName, NWObjectId member) {
            Property* p = object.findProperty(propertyName);
            if (!p) {
                object.properties.push_back({propertyName, BF_SET, 0x31, {}, {}});
                p = &object.properties.back();
            }
            if (std::find(p->members.begin(), p->members.end(), member) == p->members.end())
                p->members.push_back(member);
        };
        addTo(*g, "GROUP_MEMBERS", u->id);
        addTo(*u, "GROUPS_I'M_IN", g->id);
        addTo(*u, "SECURITY_EQUALS", g->id);
    });
}

void NetworkAdmin::removeMember(const std::string& server, const std::string& group, const std::string& user) const {
    change(server, StatePart::Everything, [&](ServerState& state) {
        ServerObject* g = findAccount(state, group, OT_GROUP);
        ServerObject* u = findAccount(state, user, OT_USER);
        if (!g || !u)
            throw AdminError(!g ? "no group " + group : "no user " + user);
        // A missing property or a user who is not a member is not an error; the lists are simply
        // left as they are.
        if (Property* p = g->findProperty("GROUP_MEMBERS"))
            std::erase(p->members, u->id);
        for (const char* propertyName : {"GROUPS_I'M_IN", "SECURITY_EQUALS"})
            if (Property* p = u->findProperty(propertyName))
                std::erase(p->members, g->id);
    });
}

namespace {

// A value as an operator types it: ON or OFF, text, or a number (negative only for a time offset).
void assignValue(SetParameter& p, const std::string& value) {
    // Strings take up to 255 bytes with no byte below 0x20. ON and OFF may be in any case and
    // store 1 and 0. Everything else must be a whole decimal number.
    if (p.type == SetParameterType::String) {
        if (value.size() > 255 ||
            std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            throw AdminError(p.name + " takes up to 255 characters without control characters");
        p.text = value;
        return;
    }
    const std::string upper = upperCase(value);
    if (p.type == SetParameterType::OnOff || p.type == SetParameterType::Trigger) {
        if (upper != "ON" && upper != "OFF")
            throw AdminError(p.name + " takes ON or OFF");
        p.number = upper == "ON" ? 1 : 0;
        return;
    }
    // from_chars must use the whole string, so "+5", " 5" and "12abc" are refused. The range is 0
    // to UINT32_MAX, or from INT32_MIN for a time offset, whose negative values wrap on the cast:
    // "-3600" is stored as 4294963696.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    const std::int64_t lowest = p.type == SetParameterType::TimeOffset ? INT32_MIN : 0;
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || number < lowest ||
        number > UINT32_MAX)
        throw AdminError(p.name + " takes a number");
    p.number = static_cast<std::uint32_t>(number);
}

} // namespace

// A value that assignValue rejects throws inside the edit, so the parameter keeps its old value.
void NetworkAdmin::setParameter(const std::string& server, const std::string& name, const std::string& value) const {
    change(server, StatePart::Settings, [&](ServerState& state) {
        SetParameter* p = state.findSetParameter(name);
        if (!p)
            throw AdminError("no SET parameter " + name);
        assignValue(*p, value);
    });
}

// Names are 1–64 bytes without control characters. The category must be one of this server's own
// categories, matched by sameName, and is stored as its position. The first value goes through the
// same checks as setParameter; flags stay at their default.
void NetworkAdmin::addParameter(const std::string& server, const std::string& name, SetParameterType type,
                                const std::string& value, const std::string& category) const {
    if (name.empty() || name.size() > 64 ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw AdminError("invalid SET parameter name " + name);
    change(server, StatePart::Settings, [&](ServerState& state) {
        if (state.findSetParameter(name))
            throw AdminError("SET parameter " + name + " exists already");
        const auto found = std::find_if(state.setCategories.begin(), state.setCategories.end(),
                                        [&](const std::string& c) { return sameName(c, category); });
        if (found == state.setCategories.end())
            throw AdminError("no SET category " + category);
        SetParameter p;
        p.name = name;
        p.type = type;
        p.category = static_cast<int>(found - state.setCategories.begin());
        assignValue(p, value);
        state.setParameters.push_back(p);
    });
}

// Only the loaded flag changes, so the Settings part is enough.
void NetworkAdmin::setModuleLoaded(const std::string& server, bool loaded) const {
    change(server, StatePart::Settings, [&](ServerState& state) { state.moduleLoaded = loaded; });
}

namespace {

// A user, a group or a container by bindery name or NDS full name.
const ServerObject* findTrustee(ServerState& state, const std::string& name) {
    // Tried in order: user, then group, then (on NDS only) a container by full name. A user and a
    // group with the same name resolve to the user.
    for (const std::uint16_t type : {OT_USER, OT_GROUP})
        if (const ServerObject* found = findAccount(state, name, type))
            return found;
    if (state.isNDS())
        if (const ServerObject* found = state.findByFullName(name); found && isContainerClass(found->ndsClass))
            return found;
    return nullptr;
}

// An id with no object gives an empty name. Tree objects are shown by full name, others by bindery
// name.
std::string trusteeName(const ServerState& state, NWObjectId id) {
    const ServerObject* object = state.findObject(id);
    if (!object)
        return {};
    return object->inTree() ? state.fullName(*object, false) : object->name;
}

} // namespace

// The server is passed to Parse as well, and a path that names a different server is rejected.
ServerPath NetworkAdmin::serverPath(const std::string& server, const std::string& path) const {
    const auto parsed = ServerPath::Parse(path, server);
    if (!parsed || !sameName(parsed->Server(), server))
        throw AdminError("not a path on " + server + ": " + path + " (VOLUME:FOLDER\\FILE)");
    return *parsed;
}

// The server folder is looked up before the lock. The target must exist inside its volume's folder
// at the moment of the change. An existing assignment for the same path and object has its rights
// replaced, not merged; otherwise a new assignment is added.
void NetworkAdmin::grantRights(const std::string& server, const std::string& path, const std::string& trustee,
                               std::uint16_t rights) const {
    const ServerPath target = serverPath(server, path);
    const auto serverFolder = net.serverFolder(server);
    if (!serverFolder)
        throw AdminError("no server " + server);
    change(server, StatePart::Objects, [&](ServerState& state) {
        const Volume* volume = state.findVolume(target.Volume());
        const auto root = volume ? Network::volumeFolderIn(*serverFolder, *volume) : std::nullopt;
        const auto host = root ? resolveInVolume(*root, target.Components()) : std::nullopt;
        std::error_code error;
        if (!host || !fs::exists(*host, error))
            throw AdminError("no folder or file " + target.NetWarePath() + " on " + server);
        const ServerObject* object = findTrustee(state, trustee);
        if (!object)
            throw AdminError("no user, group or container " + trustee);
        const std::string key = target.Key();
        for (auto& t : state.trustees)
            if (t.path == key && t.objectId == object->id) {
                t.rights = rights;
                return;
            }
        state.trustees.push_back({key, object->id, rights});
    });
}

// Unlike grantRights, the disk is not checked, so an assignment can be revoked after its folder is
// gone. Removing nothing is an error.
void NetworkAdmin::revokeRights(const std::string& server, const std::string& path, const std::string& trustee) const {
    const ServerPath target = serverPath(server, path);
    change(server, StatePart::Objects, [&](ServerState& state) {
        const ServerObject* object = findTrustee(state, trustee);
        if (!object)
            throw AdminError("no user, group or container " + trustee);
        const std::string key = target.Key();
        const auto removed =
            std::erase_if(state.trustees, [&](const Trustee& t) { return t.path == key && t.objectId == object->id; });
        if (removed == 0)
            throw AdminError(trustee + " has no assignment at " + key);
    });
}

// An empty path lists every assignment. Otherwise only assignments whose stored path parses and
// lies within the given path are kept. The stable sort orders by path text and keeps the stored
// order among assignments on the same path.
std::vector<TrusteeAssignment> NetworkAdmin::trusteeAssignments(const std::string& server,
                                                                const std::string& path) const {
    const std::optional<ServerPath> below = path.empty() ? std::nullopt : std::optional(serverPath(server, path));
    std::vector<TrusteeAssignment> list;
    const bool known = net.read(
        server,
        [&](const ServerState& state) {
            for (const Trustee& t : state.trustees) {
                const auto at = ServerPath::Parse(t.path, server);
                if (below && (!at || !at->IsWithin(*below)))
                    continue;
                list.push_back({t.path, t.objectId, trusteeName(state, t.objectId), t.rights});
            }
        },
        StatePart::Objects);
    if (!known)
        throw AdminError("no server " + server);
    std::stable_sort(list.begin(), list.end(),
                     [](const TrusteeAssignment& a, const TrusteeAssignment& b) { return a.path < b.path; });
    return list;
}

// A single snapshot supplies the account, the console operator check, the trustee identities and
// the assignments, so all of them come from the same read. The account pointer points into the
// copy, but only its id is used.
std::uint16_t NetworkAdmin::effectiveRightsOf(const std::string& server, const std::string& path,
                                              const std::string& user) const {
    const ServerPath target = serverPath(server, path);
    const auto state = net.snapshot(server, StatePart::Objects);
    if (!state)
        throw AdminError("no server " + server);
    ServerState copy = *state; // findAccount takes a state it may change
    const ServerObject* account = findAccount(copy, user, OT_USER);
    if (!account)
        throw AdminError("no user " + user);
    Accessor who;
    who.authenticated = true;
    who.objectId = account->id;
    who.supervisor = state->isConsoleOperator(account->id);
    who.identities = net.trusteeIdentities(server, state, account->id);
    return effectiveRights(who, state->trustees, target);
}

} // namespace kelmo::netware::emulation

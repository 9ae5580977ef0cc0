/*
 * Serves bindery-style scans from one local database held in file-level state, along with the file
 * name, the supervisor switch and the last result code. OpenLocalBindery loads the file into a
 * fresh database. ScanObject walks it in list order from the object after lastId and keeps each
 * scan's code for BinderyLastError. Inner failures travel as EBinderyException and are turned into
 * codes at ScanObject.
 */
#include "menu/LocalBindery.h"

#include <cstdio>
#include <memory>

namespace kelmo::menu {

namespace {

std::string binderyFileName = "BIND.DAT";
std::unique_ptr<TBindery> openBindery;
bool supervisor = false;
int lastError = beSuccess;

std::string BinderyErrorText(int code) {
    char hex[16];
    // Lower-case hex without leading zeros, e.g. 0xFC gives "fc".
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    return std::string("Błąd w emulatorze bindery ") + hex;
}

bool IsVisible(const TBinderyObject& object) {
    // With the supervisor switch on every object is visible; otherwise only publicly readable ones
    // are.
    return supervisor || object.IsPubliclyReadable();
}

void Fill(TBinderyScanResult& result, const TBinderyObject& object) {
    result.ObjectId = object.ObjectId;
    result.ObjectName = object.ObjectName;
    result.ObjectType = object.ObjectType;
    result.ObjectFlags = object.ObjectFlags;
    result.ObjectSecurity = object.ObjectSecurity;
    result.HasProperties = !object.Properties.empty();
}

void Scan(std::uint8_t type, std::uint32_t lastId, TBinderyScanResult& result) {
    // Checked before the id lookup, so an empty or unopened database gives beNoObjects whatever
    // lastId is.
    if (!HasObjects()) {
        throw EBinderyException(beNoObjects);
    }
    std::size_t start = 0;
    if (lastId != ScanFromStart) {
        const int last = openBindery->IndexOfId(lastId);
        if (last < 0) {
            throw EBinderyException(beNoSuchObject);
        }
        // The scan resumes right after the object with lastId; when that object is the last one,
        // the loop does not run and beNoSuchObject follows.
        start = static_cast<std::size_t>(last) + 1;
    }
    for (std::size_t i = start; i < openBindery->Count(); ++i) {
        const TBinderyObject& object = openBindery->Object(i);
        // Invisible objects and objects of other types are skipped, not reported.
        if ((type == AnyObjectType || object.ObjectType == type) && IsVisible(object)) {
            Fill(result, object);
            return;
        }
    }
    throw EBinderyException(beNoSuchObject);
}

// A database with two objects of one id would send the scan back to the first of them for ever; no
// object is listed twice, and no scan runs longer than there are objects.
std::vector<std::string> ListType(std::uint8_t type) {
    std::vector<std::string> names;
    TBinderyScanResult result;
    std::uint32_t lastId = ScanFromStart;
    // With no database open the limit is 0, so nothing is scanned.
    const std::size_t limit = LocalBindery() ? LocalBindery()->Count() : 0;
    while (names.size() < limit && ScanObject({}, type, lastId, result) == beSuccess) {
        // An id returned twice in a row ends the listing.
        if (!names.empty() && result.ObjectId == lastId) {
            break;
        }
        names.push_back(result.ObjectName);
        lastId = result.ObjectId;
    }
    return names;
}

} // namespace

EBinderyException::EBinderyException(int code) : std::runtime_error(BinderyErrorText(code)), Code(code) {}

void SetLocalBinderyFileName(std::string fileName) {
    binderyFileName = std::move(fileName);
}

const std::string& LocalBinderyFileName() {
    return binderyFileName;
}

void OpenLocalBindery() {
    // The old database is destroyed before loading, so LocalBindery() is null while the file is
    // read.
    openBindery.reset();
    auto bindery = std::make_unique<TBindery>();
    try {
        bindery->Load(binderyFileName);
    } catch (const std::exception&) {
        bindery->Clear();
    }
    openBindery = std::move(bindery);
}

void CloseLocalBindery() {
    openBindery.reset();
}

const TBindery* LocalBindery() {
    return openBindery.get();
}

void SetBinderySupervisor(bool on) {
    supervisor = on;
}

bool BinderySupervisor() {
    return supervisor;
}

bool HasObjects() {
    return openBindery && openBindery->Count() > 0;
}

int ScanObject(std::string_view /*pattern*/, std::uint8_t type, std::uint32_t lastId, TBinderyScanResult& result) {
    try {
        Scan(type, lastId, result);
        lastError = beSuccess;
    } catch (const EBinderyException& e) {
        lastError = e.Code;
    }
    return lastError;
}

int BinderyLastError() {
    return lastError;
}

TBinderyNames ListLocalBinderyUsersAndGroups() {
    OpenLocalBindery();
    // The switch is turned off afterwards, whatever it was before.
    SetBinderySupervisor(true);
    TBinderyNames names;
    names.Users = ListType(otUser);
    names.Groups = ListType(otGroup);
    SetBinderySupervisor(false);
    CloseLocalBindery();
    return names;
}

} // namespace kelmo::menu

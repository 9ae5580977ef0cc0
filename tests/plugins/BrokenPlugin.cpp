// A directory plug-in that breaks the contract in one way, chosen when it is built, so that the editor's
// loader can be seen to refuse it without calling it. Every operation it does offer fails the test run loudly
// when called (abort), since a refused library must never be called.
#include "plugins/DirectoryPluginApi.h"

#include <cstdlib>

namespace {

int NeverFill(const KelmoTreeSink*) {
    std::abort();
}
size_t NeverName(const KelmoNodeInfo*, char*, size_t) {
    std::abort();
}
[[maybe_unused]] int NeverFind(const char*, int, const KelmoNameSink*) {
    std::abort();
}
size_t NeverText(const char*, char*, size_t) {
    std::abort();
}
int NeverIsNds() {
    std::abort();
}
int NeverLoad(const KelmoRightsSink*, char*, size_t) {
    std::abort();
}
[[maybe_unused]] int NeverStore(const KelmoRightsList*, const KelmoRightsList*, char*, size_t) {
    std::abort();
}
void NeverDomains(const char*) {
    std::abort();
}

#if defined(KELMO_BROKEN_MISSING_FIND)
const KelmoDirectoryOps ops = {NeverFill, NeverName, nullptr, NeverText, NeverText, nullptr};
#else
const KelmoDirectoryOps ops = {NeverFill, NeverName, NeverFind, NeverText, NeverText, nullptr};
#endif

#if defined(KELMO_BROKEN_MISSING_STORE)
const KelmoDirectoryPlugin plugin = {
    KELMO_DIRECTORY_INTERFACE_VERSION, {&ops, &ops}, NeverIsNds, nullptr, NeverLoad, nullptr, NeverDomains};
#elif defined(KELMO_BROKEN_TABLE_VERSION)
const KelmoDirectoryPlugin plugin = {
    KELMO_DIRECTORY_INTERFACE_VERSION + 1, {&ops, &ops}, NeverIsNds, nullptr, NeverLoad, NeverStore, NeverDomains};
#else
const KelmoDirectoryPlugin plugin = {
    KELMO_DIRECTORY_INTERFACE_VERSION, {&ops, &ops}, NeverIsNds, nullptr, NeverLoad, NeverStore, NeverDomains};
#endif

} // namespace

extern "C" KELMO_PLUGIN_EXPORT uint32_t kelmo_directory_interface_version(void) {
#if defined(KELMO_BROKEN_VERSION)
    return KELMO_DIRECTORY_INTERFACE_VERSION + 1;
#else
    return KELMO_DIRECTORY_INTERFACE_VERSION;
#endif
}

extern "C" KELMO_PLUGIN_EXPORT const KelmoDirectoryPlugin* kelmo_directory_plugin(void) {
    return &plugin;
}

// Gives "nwemu demo" the configuration program's sample files on FS1 and FS2, written by that program's
// own writers. Linked into nwemu only when the configuration core is part of the build.

#include "tools/cfgtool/DemoFiles.h"
#include "tools/nwemu/Commands.h"

namespace {

void WriteDemoFiles(const kelmo::netware::emulation::Network& network) {
    for (const char* server : {"FS1", "FS2"})
        if (const auto folder = network.serverFolder(server))
            cfgtool::WriteDemoConfigFiles(*folder, server);
}

const bool registered = (nwemu::afterDemoSeeded = &WriteDemoFiles, true);

} // namespace

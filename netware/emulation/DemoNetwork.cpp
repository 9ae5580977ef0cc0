/*
 * Builds a fixed two-server demo network through NetworkAdmin, then attaches and logs the given
 * client in to both servers. FS1 is set up first as an NDS server, with containers, users, groups,
 * directory objects, a Bindery Context parameter and the server module marked loaded. FS2 follows
 * as a bindery-only server with no tree. Each server's folder is seeded with start-up files
 * through writeText. Login happens only after both servers are fully described, so each login sees
 * a complete server, and any attach or login failure throws std::runtime_error.
 */
#include "netware/emulation/DemoNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/NetworkAdmin.h"

#include <filesystem>
#include <stdexcept>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// Creating the parent folder first lets the seed write into SYSTEM, ETC and the DOS partition
// folder of a freshly added server; the content then goes to writeFileAtomically.
void writeText(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    writeFileAtomically(file, content);
}

void seedFiles(const Network& network, const std::string& server, bool nds) {
    // serverFolder's optional is dereferenced without a check, so the server must already have
    // been added with addServer before its files are seeded.
    const fs::path folder = *network.serverFolder(server);
    const fs::path sys = folder / "SYS";
    std::string autoexec = "# " + server +
                           " start-up commands\r\n"
                           "file server name " +
                           server + "\r\n";
    // Only an NDS server's AUTOEXEC.NCF gets the time zone, bindery context and module lines, and
    // both kinds end with mount all; for FS2 the file is just its comment line, the file server
    // name line and mount all.
    if (nds)
        autoexec += "Set Time Zone = MET-1MEST\r\n"
                    "Set Bindery Context = Sales.Acme;Acme\r\n"
                    "load KELMO\r\n";
    autoexec += "mount all\r\n";
    writeText(sys / "SYSTEM" / "AUTOEXEC.NCF", autoexec);
    // The ETC configuration lists SYS:SYSTEM\DOWNLOAD and SYS:SYSTEM\UPLOAD, and the next two
    // lines create those folders, so the paths it names exist on the emulated volume.
    writeText(sys / "ETC" / "telsrv.cfg", "; Konfiguracja Morvane\r\n"
                                          ";\r\n"
                                          "download=SYS:SYSTEM\\DOWNLOAD\r\n"
                                          "upload=SYS:SYSTEM\\UPLOAD\r\n"
                                          "password=\r\n"
                                          "00000001,0000000080C8,1,Sekretariat\r\n");
    fs::create_directories(sys / "SYSTEM" / "DOWNLOAD");
    fs::create_directories(sys / "SYSTEM" / "UPLOAD");
    fs::create_directories(sys / "PUBLIC" / "MENU");
    // STARTUP.NCF goes under the DOS partition folder beside SYS, not inside any NetWare volume.
    writeText(folder / Network::DosPartitionFolder / "NWSERVER" / "STARTUP.NCF",
              "load ide.dsk\r\nload ide.cdm\r\nset maximum packet receive buffers = 100\r\n");
}

void loginTo(EmulatedNetWare& client, const std::string& server, const std::string& user, const std::string& password) {
    NWConnRef ref = 0;
    // The || short-circuits, so login is skipped when attaching fails; a nonzero code from either
    // call throws with the server and user in the message.
    if (client.attachToServer(server, ref) != 0 || client.login(ref, user, password) != 0)
        throw std::runtime_error("cannot log in to " + server + " as " + user);
}

} // namespace

void seedDemoNetwork(EmulatedNetWare& client, const std::string& password) {
    const Network& network = client.network();
    NetworkAdmin admin(network);

    admin.addServer("FS1", "ACME");
    admin.addVolume("FS1", "VOL1", false);
    admin.addVolume("FS1", DosPartitionVolume, false);
    admin.addContainer("FS1", "Acme", "Organization");
    admin.addContainer("FS1", "Sales.Acme", "Organizational Unit");
    admin.addContainer("FS1", "Dev.Acme", "Organizational Unit");
    admin.addUser("FS1", "Admin.Acme", true);
    admin.addUser("FS1", "JKowalski.Sales.Acme", false);
    admin.addUser("FS1", "ANowak.Sales.Acme", false);
    admin.addUser("FS1", "PZielinski.Dev.Acme", false);
    admin.addGroup("FS1", "Handlowcy.Sales.Acme");
    admin.addGroup("FS1", "Programisci.Dev.Acme");
    admin.addMember("FS1", "Handlowcy.Sales.Acme", "JKowalski.Sales.Acme");
    admin.addMember("FS1", "Handlowcy.Sales.Acme", "ANowak.Sales.Acme");
    admin.addMember("FS1", "Programisci.Dev.Acme", "PZielinski.Dev.Acme");
    admin.addObject("FS1", "FS1.Acme", "NCP Server");
    admin.addObject("FS1", "FS1_SYS.Acme", "Volume");
    admin.addObject("FS1", "LJ4.Sales.Acme", "Printer");
    admin.addObject("FS1", "Q_LJ4.Sales.Acme", "Queue");
    // This value matches the Set Bindery Context line that seedFiles writes into FS1's
    // AUTOEXEC.NCF.
    admin.setParameter("FS1", "Bindery Context", "Sales.Acme;Acme");
    admin.setModuleLoaded("FS1", true);
    for (const char* user :
         {"SUPERVISOR", "Admin.Acme", "JKowalski.Sales.Acme", "ANowak.Sales.Acme", "PZielinski.Dev.Acme"})
        admin.setPassword("FS1", user, password);
    seedFiles(network, "FS1", true);

    // FS2 gets an empty tree name, so DirectoryServices never picks it to answer for a tree; it
    // serves only bindery calls.
    admin.addServer("FS2", "");
    admin.addUser("FS2", "JNOWAK", false);
    admin.addUser("FS2", "MWISNIEWSKA", false);
    admin.addGroup("FS2", "STAFF");
    admin.addMember("FS2", "STAFF", "JNOWAK");
    admin.addMember("FS2", "STAFF", "MWISNIEWSKA");
    admin.addMember("FS2", "EVERYONE", "JNOWAK");
    admin.addMember("FS2", "EVERYONE", "MWISNIEWSKA");
    for (const char* user : {"SUPERVISOR", "JNOWAK", "MWISNIEWSKA"})
        admin.setPassword("FS2", user, password);
    seedFiles(network, "FS2", false);

    // Logging in as the NDS admin on FS1 and as SUPERVISOR on FS2 leaves the workstation with an
    // authenticated connection to each server, which DirectoryServices prefers when choosing a
    // server for a tree.
    loginTo(client, "FS1", "Admin.Acme", password);
    loginTo(client, "FS2", "SUPERVISOR", password);
}

} // namespace kelmo::netware::emulation

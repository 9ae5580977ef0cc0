/*
 * Keeps which directory sources the chooser offers and which one is chosen. Probe activates
 * candidate sources one by one through ActivateUserSource. After each one it reads back UserSource
 * to learn whether that source really bound, because a failed bind leaves a different source
 * active.
 */
#include "editor/core/UserSourceChooser.h"
#include "editor/core/UserSourceOperations.h"

namespace kelmo::editor {

UserSourceChooser::UserSourceChooser() {
    // All other sources start out off, because the array is value-initialised to false.
    enabled[SourceMenuFile] = true;
}

void UserSourceChooser::Probe(bool bindDatExists) {
    SetEnabled(SourceLocalBindery, bindDatExists);
    ActivateUserSource(bindDatExists ? SourceLocalBindery : SourceMenuFile);
    ActivateUserSource(SourceNtDomain);
    SetEnabled(SourceNtDomain, UserSource == SourceNtDomain);
    // Holds NT if it bound, else the source the failed bind fell back to. This is restored when no
    // NetWare source is left.
    const int afterNt = UserSource;
    ActivateUserSource(SourceNds);
    SetEnabled(SourceNds, UserSource == SourceNds);
    // A NetWare library that is not in NDS mode switches itself to the bindery source, so the
    // bindery is offered after either outcome.
    SetEnabled(SourceBindery, UserSource == SourceNds || UserSource == SourceBindery);
    if (!IsEnabled(SourceBindery))
        ActivateUserSource(afterNt);
    // The chooser's choice follows the source that ends up active.
    Select(UserSource);
}

bool UserSourceChooser::Select(int s) {
    // The order of the radio buttons as the chooser scans them.
    static constexpr int scanOrder[] = {SourceLocalBindery, SourceBindery, SourceNds, SourceNtDomain, SourceMenuFile};
    for (int source : scanOrder) {
        if (source != s)
            continue;
        if (IsEnabled(source)) {
            choice = s;
            return true;
        }
        // Steps down to the next lower source and keeps scanning. Example: Select(1) with the
        // local database off moves on to 0 and meets the menu file source at the end of the scan.
        // That source is always on, so 0 is chosen.
        --s;
    }
    return false;
}

int UserSourceFromKeyword(std::string_view keyword) {
    // The index of a keyword is its source number, so "NW" gives 4. The comparison is exact and
    // case-sensitive.
    static constexpr std::string_view keywords[] = {"MNU", "BE", "NT", "NDS", "NW"};
    for (int i = 0; i < UserSourceCount; ++i)
        if (keyword == keywords[i])
            return i;
    return -1;
}

const char* UserSourceInfoName(int source) {
    static constexpr const char* names[] = {"Plik menu", "Plik BIND.DAT", "Windows NT", "NetWare Directory Services",
                                            "NetWare Bindery"};
    // Any source outside 0 to UserSourceCount-1 gives "".
    return source >= 0 && source < UserSourceCount ? names[source] : "";
}

} // namespace kelmo::editor

#pragma once
// The local user database commands of mnutool: listing users and groups, and writing a small database.

#include <ostream>
#include <string>
#include <vector>

#include "menu/TBindery.h"

namespace mnutool {

// Users and groups in the order the editor lists them (name order), groups with their members.
void PrintUsers(std::ostream& out, const kelmo::menu::TBindery& bindery);

// Builds a database from entries "user:NAME" and "group:NAME[=MEMBER,MEMBER...]" (names in UTF-8,
// members must be users given before or after). Users and groups get sequential ids, GROUP_MEMBERS and
// GROUPS_I'M_IN set properties and the bindery's usual security 31h. Throws std::invalid_argument with a
// message for a bad entry.
kelmo::menu::TBindery BuildBindery(const std::vector<std::string>& entries);

} // namespace mnutool

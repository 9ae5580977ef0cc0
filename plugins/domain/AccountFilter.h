#pragma once
// Which of the machine's accounts the domain plug-in lists: ordinary users and groups (ids from the first
// ordinary id on, without the overflow id of "nobody"), and, when a domain list is set, of the names that
// carry a domain ("DOMAIN\name" or "name@domain") only those of a listed domain.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::plugins {

struct Account {
    std::string Name;
    std::uint32_t Id = 0;
};

// The first ordinary user id, read from the "UID_MIN" (or "GID_MIN") line of login.defs content; 1000 when
// the line is missing or unreadable.
std::uint32_t FirstOrdinaryId(std::string_view loginDefs, std::string_view key);

// Domain names from the editor's setting, separated by commas; blanks around each are dropped.
std::vector<std::string> ParseDomainList(std::string_view text);

// The domain a name carries, or empty.
std::string DomainOf(std::string_view name);

// The accounts to list, sorted by name, each name once.
std::vector<std::string> FilterAccounts(const std::vector<Account>& accounts, std::uint32_t firstOrdinaryId,
                                        const std::vector<std::string>& domains);

} // namespace kelmo::plugins

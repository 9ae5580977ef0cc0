/*
 * Checks the helpers that select ordinary accounts. One reads the lowest ordinary id from
 * login.defs-style text, one filters accounts by that id and an optional domain list, and one
 * takes the domain from a name.
 */
#include "plugins/domain/AccountFilter.h"

#include <gtest/gtest.h>

namespace kelmo::plugins {
namespace {

TEST(AccountFilter, FirstOrdinaryIdComesFromLoginDefs) {
    struct Case {
        const char* defs;
        std::uint32_t expected;
    };
    // Only a line whose first word is exactly the key and whose value is numeric counts.
    // "UID_MINIMUM", a non-number and empty text all fall back to 1000. "SYS_UID_MIN" does not
    // shadow the key, and a last line without a newline is still read.
    const Case cases[] = {
        {"UID_MIN                  1000\nUID_MAX 60000\n", 1000},
        {"# comment\nUID_MIN\t500\n", 500},
        {"UID_MINIMUM 7\n", 1000},
        {"UID_MIN abc\n", 1000},
        {"", 1000},
        {"SYS_UID_MIN 100\nUID_MIN 2000", 2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstOrdinaryId(c.defs, "UID_MIN"), c.expected) << c.defs;
}

TEST(AccountFilter, SystemAccountsAndForeignDomainsAreLeftOut) {
    const std::vector<Account> accounts = {
        {"root", 0},          {"daemon", 1},           {"nobody", 65534},        {"jan", 1000},
        {"ewa", 1001},        {"ACME\\piotr", 120000}, {"anna@acme.pl", 120001}, {"OTHER\\olaf", 120002},
        {"olga@other.pl", 3}, {"jan", 1000},
    };
    // Ids below 1000 are dropped, and so is 65534. The duplicate account appears once, and the
    // result is in byte order, with uppercase before lowercase.
    EXPECT_EQ(FilterAccounts(accounts, 1000, {}),
              (std::vector<std::string>{"ACME\\piotr", "OTHER\\olaf", "anna@acme.pl", "ewa", "jan"}));
    // Domains match ignoring case and surrounding spaces: "acme" admits the backslash form and
    // "acme.pl" admits the @ form. Names without a domain still pass.
    EXPECT_EQ(FilterAccounts(accounts, 1000, ParseDomainList(" acme , acme.pl")),
              (std::vector<std::string>{"ACME\\piotr", "anna@acme.pl", "ewa", "jan"}));
}

TEST(AccountFilter, DomainListAndDomainsOfNames) {
    EXPECT_EQ(ParseDomainList("ACME, ,Other ,"), (std::vector<std::string>{"ACME", "Other"}));
    EXPECT_TRUE(ParseDomainList("").empty());
    EXPECT_EQ(DomainOf("ACME\\jan"), "ACME");
    EXPECT_EQ(DomainOf("jan@acme.pl"), "acme.pl");
    EXPECT_EQ(DomainOf("jan"), "");
}

} // namespace
} // namespace kelmo::plugins

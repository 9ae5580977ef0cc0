/*
 * Decides which local accounts the domain plug-in lists. FirstOrdinaryId scans login.defs text for
 * the lowest ordinary id, and ParseDomainList splits the editor's domain setting. FilterAccounts
 * combines both with DomainOf to keep ordinary, domain-matching names, answered sorted and without
 * duplicates. The helpers hold no state.
 */
#include "plugins/domain/AccountFilter.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelmo::plugins {

namespace {

// The id that stands for "no such id" on Linux (nobody, nogroup).
constexpr std::uint32_t OverflowId = 65534;

// The cast to unsigned char keeps std::isspace defined for bytes above 127, which UTF-8 names
// contain.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The four-iterator std::equal also compares lengths, so "acme" and "acme2" differ.
bool SameAscii(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Lines are trimmed first, so indented lines count. "#UID_MIN 500" fails the prefix test.
// "UID_MINX 5" fails the whitespace test.
std::uint32_t FirstOrdinaryId(std::string_view loginDefs, std::string_view key) {
    while (!loginDefs.empty()) {
        const std::size_t end = loginDefs.find('\n');
        std::string_view line = Trim(loginDefs.substr(0, end));
        loginDefs = end == std::string_view::npos ? std::string_view() : loginDefs.substr(end + 1);
        // A line holding only the key is skipped by the size test, which also keeps
        // line[key.size()] in range.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            !std::isspace(static_cast<unsigned char>(line[key.size()])))
            continue;
        const std::string_view value = Trim(line.substr(key.size()));
        std::uint32_t id = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), id);
        // The whole value must be digits that fit in 32 bits. "UID_MIN 1000 # x" is rejected, and
        // the search goes on to later lines before falling back to 1000.
        if (error == std::errc() && rest == value.data() + value.size())
            return id;
    }
    return 1000;
}

// " a, ,b," answers {"a", "b"}, because blank pieces are dropped. Empty text answers an empty
// list.
std::vector<std::string> ParseDomainList(std::string_view text) {
    std::vector<std::string> domains;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view domain = Trim(text.substr(0, comma));
        if (!domain.empty())
            domains.emplace_back(domain);
        if (comma == std::string_view::npos)
            return domains;
        text.remove_prefix(comma + 1);
    }
}

// A backslash takes precedence: "ACME\bob@x" answers "ACME". Otherwise the last '@' splits, so
// "a@b@corp" answers "corp". "\bob" answers empty, which counts as no domain.
std::string DomainOf(std::string_view name) {
    if (const std::size_t slash = name.find('\\'); slash != std::string_view::npos)
        return std::string(name.substr(0, slash));
    if (const std::size_t at = name.rfind('@'); at != std::string_view::npos)
        return std::string(name.substr(at + 1));
    return {};
}

std::vector<std::string> FilterAccounts(const std::vector<Account>& accounts, std::uint32_t firstOrdinaryId,
                                        const std::vector<std::string>& domains) {
    std::vector<std::string> names;
    for (const Account& account : accounts) {
        // 65534 is excluded even when it lies above the first ordinary id. Names missing from the
        // name service arrive empty and are dropped here.
        if (account.Id < firstOrdinaryId || account.Id == OverflowId || account.Name.empty())
            continue;
        const std::string domain = DomainOf(account.Name);
        // A name without a domain is always kept. An empty list keeps every domain, and domains
        // compare ASCII case-insensitively.
        if (!domain.empty() && !domains.empty() &&
            std::none_of(domains.begin(), domains.end(), [&](const std::string& d) { return SameAscii(d, domain); }))
            continue;
        names.push_back(account.Name);
    }
    // std::unique only drops neighbours, so sorting must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace kelmo::plugins

/*
 * Checks the Windows-1250 to UTF-8 recoding used for stored text. Fixed pairs must convert both
 * ways, every byte from 1 to 255 must survive a round trip, and UTF-8 with no Windows-1250 form,
 * or broken UTF-8, becomes '?'. The JSON helpers recode every string value, nested ones included,
 * and leave numbers as they are.
 */
#include "netware/emulation/StateText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kelmo::netware::emulation;

TEST(StateText, WindowsCp1250AndUtf8) {
    const struct {
        const char* cp1250;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"Acme", "Acme"},
        {"\xA3\xF3\x64\xBF", "Łódż"},
        {"KSI\xA5GOWO\x8C\xC6", "KSIĄGOWOŚĆ"},
        {"\x80 \x9F \xB9", "€ ź ą"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1250ToUtf8(c.cp1250), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
    }
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(everyByte)), everyByte) << "every byte comes back, the undefined ones too";

    const std::pair<const char*, const char*> foreign[] = {{"日本", "??"},
                                                           {"\xC3", "?"},
                                                           {"a\xFF"
                                                            "b",
                                                            "a?b"},
                                                           {"\xE2\x82", "?"},
                                                           {"\xF0\x9F\x98\x80", "?"}};
    for (const auto& [in, out] : foreign)
        EXPECT_EQ(utf8ToCp1250(in), out) << out;
}

TEST(StateText, RecodesEveryTextValue) {
    nlohmann::json document = {{"name", "\xA3UKASZ"}, {"list", {"\xB3", 5}}, {"drives", {{"F", "SYS:"}}}};
    textValuesToUtf8(document);
    EXPECT_EQ(document["name"], "ŁUKASZ");
    EXPECT_EQ(document["list"][0], "ł");
    EXPECT_EQ(document["list"][1], 5);
    EXPECT_EQ(document["drives"]["F"], "SYS:");
    // nlohmann::json::dump throws on invalid UTF-8, so success here means every string in the
    // document was recoded.
    EXPECT_NO_THROW((void)document.dump()) << "valid UTF-8 throughout";
    textValuesToCp1250(document);
    EXPECT_EQ(document["name"], "\xA3UKASZ");
    EXPECT_EQ(document["list"][0], "\xB3");
}

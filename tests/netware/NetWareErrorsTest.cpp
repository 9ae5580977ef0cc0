/*
 * Tests the NetWare error helpers: the text shown for a completion code, and three checkers that
 * throw on a nonzero result, each with its own exception type and message format.
 */
#include "netware/NetWareErrors.h"

#include <gtest/gtest.h>

using namespace kelmo::netware;

// Known codes give their text followed by the code in hex. Unknown codes give "Error code:" with
// at least four hex digits, so 0x12 shows as 0012 and 0x12345 keeps all five. Code 0 gives an
// empty text.
TEST(NetWareErrorText, FormatsTableTextsAndUnknownCodes) {
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {0, ""},
        {0x0203, "Unable to mount spcified volume (0203)"},
        {0x8905, "Access denied (8905)"},
        {0x89A8, "Access denied (89A8)"},
        {0x8990, "File is \"read-only\" (8990)"},
        {0x89BF, "Invalid name space (89BF)"},
        {0x89FF, "Invalid access or hardware error (89FF)"},
        {0x1234, "Error code: (1234)"},
        {0x12, "Error code: (0012)"},
        {0x12345, "Error code: (12345)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetWareErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(CheckNetWare, RaisesWithContextAndRemembersTheCode) {
    // The global is set beforehand so the test can see whether a call changes it.
    LastNetWareError = 0x1111;
    EXPECT_NO_THROW(CheckNetWare("Error geting file list", 0));
    EXPECT_EQ(LastNetWareError, 0x1111) << "code 0 must leave the last error alone";
    try {
        CheckNetWare("Error creating directory handle", 0x899C);
        FAIL() << "no exception";
    } catch (const TNWException& e) {
        // The message joins the caller's context and the code's text with a carriage return.
        EXPECT_STREQ(e.what(), "Error creating directory handle\rInvalid path (899C)");
        EXPECT_EQ(e.ErrorCode, 0x899C);
    }
    EXPECT_EQ(LastNetWareError, 0x899C);
}

TEST(CheckNDS, ShowsTheResultAsEightHexDigits) {
    EXPECT_NO_THROW(CheckNDS("CreateContextHandle", 0));
    try {
        // -601 as a 32-bit two's-complement value is 0xFFFFFDA7, which is the form the message
        // shows.
        CheckNDS("CreateContextHandle", -601);
        FAIL() << "no exception";
    } catch (const TNDSException& e) {
        EXPECT_STREQ(e.what(), "NDS: CreateContextHandle code FFFFFDA7");
        EXPECT_EQ(e.ErrorCode, -601);
    }
}

// The TNWException handler comes first, so an exception of that type fails the test even if it
// also derives from std::runtime_error.
TEST(CheckCall, RaisesAPlainExceptionNotANetWareOne) {
    EXPECT_NO_THROW(CheckCall("NWDSLIst", 0));
    try {
        CheckCall("NWDSLIst", 0x89FF);
        FAIL() << "no exception";
    } catch (const TNWException&) {
        FAIL() << "must not be a TNWException";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "NetWare: NWDSLIst code=89FF");
    }
    // A negative result throws as well.
    EXPECT_THROW(CheckCall("NWDSGetContext", -601), std::runtime_error);
}

// The texts list writes by the thousand: a JSON literal of any bytes a device may send, and an
// address in dots, each appended to what is written already and made alone alike.

#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <gtest/gtest.h>

namespace {

struct JsonCase {
    const char* name;
    std::string text;
    std::string literal;
};

TEST(JsonString, EscapesQuotesAndBackslashesAndMakesEveryOtherByteOutsideAsciiAQuestionMark)
{
    const std::vector<JsonCase> cases = {
        {"empty", "", "\"\""},
        {"plain", "00:1A:2B:3C:4D:5E", "\"00:1A:2B:3C:4D:5E\""},
        {"quote", "a\"b", "\"a\\\"b\""},
        {"backslash", "a\\b", "\"a\\\\b\""},
        {"escape_sequence", "\x1b[2J", "\"?[2J\""},
        {"zero_byte", std::string("a\0b", 3), "\"a?b\""},
        {"high_bytes", "\x9b\xc3\xa9\x7f", "\"????\""},
        {"tilde_and_space", "~ ", "\"~ \""},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text), c.literal);
        std::string appended = "[";
        AppendJsonString(appended, c.text);
        EXPECT_EQ(appended, "[" + c.literal);
    }
}

TEST(DottedAddress, WritesEachOctetInDecimalFirstOctetFirst)
{
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, "0.0.0.0"},
        {0xFFFFFFFF, "255.255.255.255"},
        {0x0A000005, "10.0.0.5"},
        {0xC0A80065, "192.168.0.101"},
        {0x7F000001, "127.0.0.1"},
        {0x01020304, "1.2.3.4"},
    };
    for (const auto& [address, dotted] : cases) {
        SCOPED_TRACE(dotted);
        EXPECT_EQ(DottedAddress(address), dotted);
        std::string appended = "ip ";
        AppendDottedAddress(appended, address);
        EXPECT_EQ(appended, "ip " + dotted);
    }
}

} // namespace

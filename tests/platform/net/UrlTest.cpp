/*
 * Checks percent-escaping in both directions over one table, and the joining of name and value
 * pairs into a form body.
 */
#include <gtest/gtest.h>

#include "platform/net/Url.h"

using namespace platform;

TEST(UrlTest, EscapeKeepsOnlyUnreservedCharacters) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"{\"type\":\"PPL\"}", "%7B%22type%22%3A%22PPL%22%7D"},
        {"100%+/?#", "100%25%2B%2F%3F%23"},
        {"中", "%E4%B8%AD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Url::Escape(c.text), c.escaped) << c.text;
        EXPECT_EQ(Url::Unescape(c.escaped), c.text) << c.escaped;
    }
    // Unescape reads '+' as a space although Escape writes %20; a real plus survives the round
    // trip because it is escaped as %2B.
    EXPECT_EQ(Url::Unescape("a+b%2"), "a b%2");  // a broken escape stays as it is
}

TEST(UrlTest, FormEncodingEscapesValuesButNotNames) {
    EXPECT_EQ(Url::FormEncode({{"uid", "42"}, {"my pos", "a b&c"}, {"empty", ""}}),
              "uid=42&my pos=a%20b%26c&empty=");
    EXPECT_EQ(Url::FormEncode({}), "");
}

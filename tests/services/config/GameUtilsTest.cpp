#include "services/config/GameUtils.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using VantoGames::Config::GameUtils;
using VantoGames::Config::StringMap;

// The exact spacing is part of the expectation: a blank after the colon, none after the comma. An
// absent value is written as an empty string.
TEST(GameUtils, DictionaryToJsonKeepsItsSpacingAndEscapesWhatJsonNeeds) {
    const struct {
        StringMap map;
        const char* text;
    } cases[] = {
        {{}, "{}"},
        {{{"level", "3"}}, R"({"level": "3"})"},
        {{{"level", "3"}, {"stage", "2"}, {"Level & Stage", "3_2"}},
         R"({"level": "3","stage": "2","Level & Stage": "3_2"})"},
        {{{"absent", std::nullopt}}, R"({"absent": ""})"},
        {{{"q\"k", "a \"b\" \\c"}}, R"({"q\"k": "a \"b\" \\c"})"},
        {{{"ctl", "line\nnext\ttab\x01"}}, R"({"ctl": "line\nnext\ttab\u0001"})"},
        {{{"utf8", "推推乐"}}, R"({"utf8": "推推乐"})"},
    };
    for (const auto& c : cases) {
        const std::string text = GameUtils::DictionaryToJson(c.map);
        EXPECT_EQ(text, c.text);
        // An independent parser must accept the text, which guards against an expectation that is
        // itself malformed.
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
}

// {0} is the version and {1} the time, in any order and as often as they occur. Doubled braces
// stand for literal ones, and an index without an argument, such as {2}, stays as it is.
TEST(GameUtils, FormatConfigUrlFillsVersionAndTime) {
    const struct {
        const char* pattern;
        const char* url;
    } cases[] = {
        {"http://h/c/{0}/GameConfig.json?t={1}", "http://h/c/1.2/GameConfig.json?t=1700000000123"},
        {"http://h/plain.json", "http://h/plain.json"},
        {"http://h/{1}/{0}/{0}", "http://h/1700000000123/1.2/1.2"},
        {"http://h/{{0}}/{2}", "http://h/{0}/{2}"},
        {"http://h/{", "http://h/{"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUtils::FormatConfigUrl(c.pattern, "1.2", 1700000000123), c.url);
}

TEST(GameUtils, MaskSecretsHidesSecretValuesInAnyText) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {R"({"appKey": "abc", "appID": "id"})", R"({"appKey": "***", "appID": "id"})"},
        {R"({"veskKey":"s\"x","veskChannel":"c"})", R"({"veskKey":"***","veskChannel":"c"})"},
        {R"({"trackingKey": 5, "token": "t", "userPassword": "p"})",
         R"({"trackingKey": "***", "token": "***", "userPassword": "***"})"},
        // Numbers and literals as secrets become the text "***": the body stays JSON.
        {R"({"appKey": 123456789012, "veskKey":987654321,"n": 7})",
         R"({"appKey": "***", "veskKey":"***","n": 7})"},
        {R"([{"appKey":-1.5e3}, {"secret": true}, {"apiKey": null}])",
         R"([{"appKey":"***"}, {"secret": "***"}, {"apiKey": "***"}])"},
        // A name written with escapes is judged as it reads.
        {R"({"app\u004bey": 5, "veskK\u0065y": "s"})", R"({"app\u004bey": "***", "veskK\u0065y": "***"})"},
        // An object or array as the value: its own members are judged by their names.
        {R"({"appKey": {"id": 1, "veskKey": 2}})", R"({"appKey": {"id": 1, "veskKey": "***"}})"},
        // A key that is only a value is not a member name.
        {R"({"name": "appKey", "x": "y"})", R"({"name": "appKey", "x": "y"})"},
        // Not JSON, or cut short: masked all the same.
        {R"(<p>"appKey": "abc")", R"(<p>"appKey": "***")"},
        {R"({"veskKey": "unterminated)", R"({"veskKey": "***)"},
        {"no quotes at all", "no quotes at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUtils::MaskSecrets(c.text), c.masked) << c.text;
}

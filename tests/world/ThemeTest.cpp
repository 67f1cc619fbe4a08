// Theme colours from the theme file, and the two material loops.
#include <gtest/gtest.h>

#include <fstream>

#include "CaseName.h"
#include "WorldFixture.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/ThemeColorData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "world/OptimizeMaterial.h"

namespace {

using platform::Color;

// One row of the table below: `text` goes to Translate, and `rule` is the label PrintTo writes for
// the row.
struct ColourCase {
    const char* rule;
    const char* text;
    Color expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ColourCase; without it a failing row would print as raw bytes.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.rule;
}
class ThemeColourTest : public ::testing::TestWithParam<ColourCase> {};
TEST_P(ThemeColourTest, Translate) {
    const auto c = ThemeColorData::Translate(GetParam().text);
    // ASSERT rather than EXPECT: the loop below dereferences the optional, which must not happen
    // when it is empty.
    ASSERT_TRUE(c);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*c)[i], GetParam().expected[i]) << "channel " << i;
}
// Each pair of hex digits is one channel divided by 255: in "1E90FFAA", 1E is 30, 90 is 144 and FF
// is 255. The AA is ignored, so alpha stays 1 instead of becoming 170/255.
INSTANTIATE_TEST_SUITE_P(Themes, ThemeColourTest,
                         ::testing::Values(ColourCase{"white", "FFFFFF", {1, 1, 1, 1}},
                                           ColourCase{"black", "000000", {0, 0, 0, 1}},
                                           ColourCase{"lower case", "ff8000", {1, 128.0f / 255, 0, 1}},
                                           ColourCase{"upper case", "FF8000", {1, 128.0f / 255, 0, 1}},
                                           ColourCase{"characters after the sixth ignored",
                                                      "1E90FFAA",
                                                      {30.0f / 255, 144.0f / 255, 1, 1}}),
                         CaseName<ColourCase>);

TEST(ThemeColours, InvalidStringsAreRefused) {
    // In turn: a leading '#', five digits, a letter beyond F, and no text at all.
    for (const char* text : {"#1E90FF", "1E90F", "12G456", ""})
        EXPECT_FALSE(ThemeColorData::Translate(text)) << text;
    std::string error;
    // The first colour is valid, so the message has to name the second key, the one that failed.
    EXPECT_FALSE(ThemeColorData::Parse(R"([{"GroundColor": "FFFFFF", "HandrailColor": "12345"}])", &error));
    EXPECT_NE(error.find("HandrailColor"), std::string::npos);
    // Key names are case-sensitive: "groundcolor" does not count as GroundColor, and the valid
    // second colour does not rescue the record.
    EXPECT_FALSE(ThemeColorData::Parse(R"([{"groundcolor": "FFFFFF", "HandrailColor": "123456"}])"));
    EXPECT_FALSE(ThemeColorData::Parse("[]"));
    // The keys stand in the opposite order to the records above and hold different colours, which
    // shows that they are matched by name and not by position.
    const auto one = ThemeColorData::Parse(R"([{"HandrailColor": "000000", "GroundColor": "FFFFFF"}])");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_FLOAT_EQ((*one)[0].groundColor.r, 1.0f);
    EXPECT_FLOAT_EQ((*one)[0].handrailColor.r, 0.0f);
}

class ThemeFileTest : public WorldFixture {
protected:
    void TearDown() override {
        // The root is set through a static call and outlasts the test that moved it, so it is put
        // back for the tests that follow.
        platform::Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");
        WorldFixture::TearDown();
    }
};

TEST_F(ThemeFileTest, CatalogueReadsTheShippedThemes) {
    platform::LogCapture log;
    auto* params = platform::GameObject::Create("GlobalParams")->AddComponent<GlobalParams>();
    // The built-in fallback is a single theme, so eight or more can only come from the file.
    EXPECT_GE(params->themeColors.size(), 8u);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, ""), 0);
}

TEST_F(ThemeFileTest, BrokenOrMissingFileIsOneErrorAndTheBuiltInTheme) {
    const auto root = std::filesystem::path(dataDir) / "res";
    std::filesystem::create_directories(root / "JSON");
    platform::Resources::SetRoot(root);
    // The empty text must come first: that round writes nothing and so tests the missing file,
    // while later rounds leave a file behind. The second text is good JSON with a bad colour, the
    // third is not JSON.
    for (const char* text : {"", R"([{"GroundColor": "FFFFFF", "HandrailColor": "#00000"}])", "{oops"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Read runs.
        if (*text) std::ofstream(root / "JSON" / "ThemeColor.json") << text;
        platform::LogCapture log;
        const auto themes = ThemeColorData::Read();
        ASSERT_EQ(themes.size(), 1u) << text;
        EXPECT_EQ(themes[0].groundColor, ThemeColorData::BuiltInTheme().groundColor);
        EXPECT_EQ(log.Count(platform::LogLevel::Error, "JSON/ThemeColor"), 1) << text;
        EXPECT_EQ(log.Count(platform::LogLevel::Error, ""), 1) << text;
    }
}

TEST_F(ThemeFileTest, LoopsAlternateByParityAndRecolourEverySharingPiece) {
    auto* loops = platform::GameObject::Create("OptimizeMaterial")->AddComponent<OptimizeMaterial>();
    EXPECT_EQ(&loops->GetLoop(3), &loops->GetLoop(5));
    EXPECT_EQ(&loops->GetLoop(0), &loops->GetLoop(2));
    EXPECT_NE(&loops->GetLoop(2), &loops->GetLoop(3));
    // In C++ -1 % 2 is -1, so a parity check written as "== 1" would put this index in the wrong
    // loop.
    EXPECT_EQ(&loops->GetLoop(-1), &loops->GetLoop(1));
    // Four independent instances.
    EXPECT_NE(loops->Loop1().GroundMaterial(), loops->Loop1().HandrailMaterial());
    EXPECT_NE(loops->Loop1().GroundMaterial(), loops->Loop2().GroundMaterial());

    auto* a = platform::CreatePrimitive(platform::PrimitiveType::Cube)->GetComponent<platform::Renderer>();
    auto* b = platform::CreatePrimitive(platform::PrimitiveType::Cube)->GetComponent<platform::Renderer>();
    a->SetSharedMaterial(loops->GetLoop(4).GroundMaterial());
    b->SetSharedMaterial(loops->GetLoop(4).GroundMaterial());
    // Index 6 has the parity of 4, so the colour must show on both cubes, which took their
    // material through index 4.
    loops->SetLoopColor(6, ThemeColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
    EXPECT_EQ(a->sharedMaterial()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(loops->GetLoop(4).HandrailMaterial()->color(), Color(0, 0, 1, 1));
    EXPECT_NE(loops->GetLoop(5).GroundMaterial()->color(), Color(1, 0, 0, 1));
}

}  // namespace

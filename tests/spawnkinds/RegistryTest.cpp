// The power-up kind registry and the layout type registry, walked whole: every row must have
// what the game asks of it, so that a kind or a type added with a piece missing fails here rather
// than on the track.
#include <set>
#include <string>

#include "KindsWorld.h"
#include "player/Addition.h"
#include "player/AdditionEfficacy.h"
#include "spawn/SpawnBase.h"
#include "spawn/SpawnLayouts.h"

using namespace kinds_test;

namespace {

struct RegistryTest : KindsWorld {};

// Walks the rows by index, because code elsewhere may turn a kind's value straight into a row: the
// row at index i must hold the kind with value i.
TEST_F(RegistryTest, EveryPowerUpKindHasAnEffectATemplateAndArt) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < AdditionKinds::All().size(); ++i) {
        const AdditionKind& kind = AdditionKinds::All()[i];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(static_cast<std::size_t>(kind.type), i) << "a kind's value is its row";
        // insert reports false for a name already in the set, so this fails at the second row that
        // uses a name.
        EXPECT_TRUE(names.insert(kind.name).second) << "named once";
        EXPECT_EQ(AdditionKinds::Named(kind.name), kind.type);
        // Compares addresses: Find has to return the registry's own row, not an equal copy.
        EXPECT_EQ(AdditionKinds::Find(kind.type), &kind);

        // The effect is made but never triggered, so no board is needed here.
        const std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(kind.type);
        EXPECT_NE(effect, nullptr);
        // An empty part means that the kind puts no object on the board, as with SizeUp, and there
        // is no template to load.
        if (kind.part[0] != '\0') {
            GameObject* part = Resources::Load(kind.part);
            EXPECT_NE(part, nullptr) << kind.part;
        }
        EXPECT_TRUE(AdditionArt::HasArt(kind));
        EXPECT_NE(AdditionArt::WorldSprite(kind.picture), nullptr) << kind.picture;
        EXPECT_NE(AdditionArt::UiSprite(kind.picture), nullptr) << kind.picture;
    }
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

// Tries the values just outside both ends and one far beyond: with five kinds these are -1, 5 and
// 105.
TEST_F(RegistryTest, AValueOrNameOutsideTheRegistryNamesNoKind) {
    const int past = static_cast<int>(AdditionKinds::All().size());
    for (const int value : {-1, past, past + 100}) {
        SCOPED_TRACE(value);
        const auto type = static_cast<AdditionType>(value);
        EXPECT_EQ(AdditionKinds::Find(type), nullptr);
        EXPECT_EQ(Addition::ChoiceAddition(type), nullptr);
        EXPECT_EQ(AdditionArt::Badge(type, 8), nullptr);
    }
    // One error for each of the three ChoiceAddition calls. The lookups through Find and Badge
    // must return null without adding this message, or the count would be higher.
    EXPECT_EQ(log.Count(LogLevel::Error, "no exist tag!"), 3);
    EXPECT_FALSE(AdditionKinds::Named("magnetism")) << "names are exact";
    EXPECT_FALSE(AdditionKinds::Named(""));
    EXPECT_EQ(AdditionArt::WorldSprite("Additions/Shield"), nullptr);
}

TEST_F(RegistryTest, EveryLayoutTypeHasASpawnerTemplateAndASegmentThatDrawsIt) {
    std::set<std::string> names;
    // Collects the types drawn by segments 0 to 2, so that the loop below can spot a type that is
    // complete in every other way but would not turn up in any of them.
    std::set<int> drawn;
    for (int segment = 0; segment < 3; ++segment) {
        const std::vector<int> types = SpawnLayouts::ForSegment(segment);
        EXPECT_FALSE(types.empty()) << "segment " << segment << " draws some type";
        drawn.insert(types.begin(), types.end());
    }
    for (std::size_t i = 0; i < SpawnLayouts::All().size(); ++i) {
        const SpawnLayout& layout = SpawnLayouts::All()[i];
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(layout.type, static_cast<int>(i)) << "a type's value is its row";
        EXPECT_EQ(SpawnLayouts::Find(layout.type), &layout);
        EXPECT_EQ(SpawnLayouts::Named(layout.name), &layout);
        EXPECT_TRUE(names.insert(layout.name).second) << "named once";
        // Built from the row: a dressing that does not fit the row's factory logs an error.
        GameObject* made = Resources::Load(layout.templatePath);
        // Fatal, because the template is dereferenced on the next line.
        ASSERT_NE(made, nullptr) << layout.templatePath;
        EXPECT_NE(made->GetComponent<SpawnBase>(), nullptr) << "the template makes a spawner";
        EXPECT_TRUE(drawn.count(layout.type)) << "some segment of a normal map draws it";
    }
    EXPECT_EQ(SpawnLayouts::Find(-1), nullptr);
    // The number of rows is the first value past the end, since types count from 0.
    EXPECT_EQ(SpawnLayouts::Find(static_cast<int>(SpawnLayouts::All().size())), nullptr);
    EXPECT_EQ(SpawnLayouts::Named("scatter"), nullptr) << "names are exact";
    // A segment past those any type names draws as the first.
    EXPECT_EQ(SpawnLayouts::ForSegment(5), SpawnLayouts::ForSegment(0));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

}  // namespace

// The catalogue's lookups and reward offer, the catalogue file, and the small utilities.
#include <gtest/gtest.h>

#include <set>

#include "CaseName.h"
#include "WorldFixture.h"
#include "base/RegisterApi.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/IntVector3.h"
#include "catalogue/RewardHooks.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/UiSprite.h"
#include "player/AdditionEfficacy.h"
#include "spawn/SpawnLayouts.h"
#include "world/MathP.h"

using platform::GameObject;

namespace {

// Checks the power-up and skin catalogue, its JSON loader, and a few helpers for combinatorics,
// hundredths vectors, object search and random picks. The fixture fills a GlobalParams by hand,
// and the tests then read it through its lookups and through CheckLock, which also depends on the
// ownership flags in RoleData. The loader tests overwrite that same GlobalParams with Apply or
// Load, so the order of calls inside a test decides what it sees. Failure paths are checked by
// counting captured log messages that contain a given text.
std::shared_ptr<platform::UiSprite> Picture() {
    return platform::UiSprite::Create(platform::UiTexture::Solid(4, 4, {1, 1, 1, 1}));
}

class CatalogueTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        params = GameObject::Create("GlobalParams")->AddComponent<GlobalParams>();
        for (const AdditionKind& kind : AdditionKinds::All()) params->kindNames.push_back(kind.name);
        // The position doubles as the AdditionType value: 0 DoubleBoard, 1 SingleBoard, 2 SizeUp,
        // 3 WideAngle, 4 Magnetism. The tests below use these numbers as item indices too.
        for (int i = 0; i < 5; ++i) {
            AdditionProperty p;
            p.type = static_cast<AdditionType>(i);
            p.spriteInUi = i == 2 ? nullptr : Picture();  // SizeUp has no reward picture
            params->properties.push_back(p);
        }
        // Ids equal positions and prices run 0, 100, 200, 300. Skin 3 has no reward picture, so
        // that the offer test can show it is passed over.
        for (int i = 0; i < 4; ++i) {
            SkinParams s;
            s.id = i;
            s.price = 100 * i;
            s.rewardSprite = i == 3 ? nullptr : Picture();
            params->skinParams.push_back(s);
        }
    }
    // Owns power-ups and skins as listed (true: owned).
    void Own(std::initializer_list<int> items, std::initializer_list<int> skins) {
        // Flags are only ever set here, so calls add up: a later Own({}, {1, 2}) keeps the
        // power-ups owned by an earlier call.
        RoleData& role = RoleData::Instance();
        for (int i : items) role.SetItemData(i, true);
        for (int i : skins) role.SetSkinData(i, true);
    }
    GlobalParams* params = nullptr;
};

// A miss returns a default record, which by itself can look like a real entry (type DoubleBoard,
// id 0). The logged error and the null pictures are what tell it apart.
TEST_F(CatalogueTest, LookupsFindEntriesAndMissesLogAndGiveEmptyRecords) {
    EXPECT_EQ(params->AdditionPropertyChoice(AdditionType::WideAngle).type, AdditionType::WideAngle);
    EXPECT_EQ(params->GetSkinParamsAtId(2).price, 200);

    // Magnetism has value 4 and was pushed last, so dropping the last entry removes exactly that
    // kind.
    params->properties.pop_back();  // no Magnetism entry
    platform::LogCapture log;
    const AdditionProperty missing = params->AdditionPropertyChoice(AdditionType::Magnetism);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "未配置 : Magnetism"), 1);
    EXPECT_EQ(missing.type, AdditionType::DoubleBoard);
    EXPECT_FALSE(missing.prefab);
    EXPECT_FALSE(missing.spriteInUi);

    const SkinParams none = params->GetSkinParamsAtId(9);
    // The shorter text matches both misses, Magnetism above and skin 9 here, because the capture
    // has not been cleared in between.
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "未配置"), 2);
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.price, 0);
    EXPECT_FALSE(none.rewardSprite);
}

TEST_F(CatalogueTest, CopiesAreIndependentOfTheCatalogue) {
    SkinParams copy = params->GetSkinParamsAtId(1);
    copy.price = 9999;
    EXPECT_EQ(params->skinParams[1].price, 100);
}

TEST_F(CatalogueTest, RewardOfferPrefersPowerUpsWithPicturesThenSkinsThenNone) {
    // Power-up 0 starts owned (first-run record); 1, 3, 4 are offered, never 2 (no picture).
    std::set<AdditionType> offered;
    // CheckLock does not mark its offer as owned, so each call chooses from the same candidates.
    // The many rounds let every candidate turn up and give a wrong one the chance to show.
    for (int i = 0; i < 200; ++i) {
        // The offer comes back as a pointer to a common base. The cast gives null for a skin, so a
        // skin offered while a power-up is still available fails the assertion.
        auto offer = std::dynamic_pointer_cast<AdditionProperty>(params->CheckLock());
        ASSERT_TRUE(offer);
        offered.insert(offer->type);
    }
    EXPECT_EQ(offered, (std::set<AdditionType>{AdditionType::SingleBoard, AdditionType::WideAngle,
                                               AdditionType::Magnetism}));

    // Every power-up with a picture owned (SizeUp still locked): a locked skin with a picture.
    Own({1, 3, 4}, {});
    std::set<int> skins;
    for (int i = 0; i < 200; ++i) {
        auto offer = std::dynamic_pointer_cast<SkinParams>(params->CheckLock());
        ASSERT_TRUE(offer);
        skins.insert(offer->id);
    }
    EXPECT_EQ(skins, (std::set<int>{1, 2}));  // skin 0 owned from the start, skin 3 has no picture

    // Adds to the power-ups owned above. Power-up 2 and skin 3 are still locked, but neither has a
    // picture, so nothing is left to offer and the result is null.
    Own({}, {1, 2});
    EXPECT_EQ(params->CheckLock(), nullptr);
}

TEST_F(CatalogueTest, PowerUpOfferGrantsTheKind) {
    // No kind has the value -1, so a hook that is never called cannot pass for a started power-up.
    int started = -1;
    RewardHooks::Current().startAddition = [&](AdditionType t) { started = static_cast<int>(t); };
    AdditionProperty p = params->AdditionPropertyChoice(AdditionType::Magnetism);
    // Acts on a copy of the record: the grant goes by the record's type, marks item 4 as owned and
    // passes the same kind to the startAddition hook.
    p.AdAction();
    EXPECT_TRUE(RoleData::Instance().GetItemData(4));
    EXPECT_EQ(started, 4);
}

TEST_F(CatalogueTest, CatalogueFileFillsTheCatalogueAndNamesWhatIsMissing) {
    GameObject* tmpl = engine->CreateTemplateRoot("Seg");
    // Makes the path "T/Seg" resolvable. "T/None" is left unregistered, so the tunnel prefab stays
    // empty and costs one warning.
    engine->RegisterTemplate("T/Seg", tmpl);
    CatalogueAssets assets;
    assets.uiSprite = [](const std::string& name) { return name == "ok" ? Picture() : nullptr; };
    // Three kinds: the file gives the first another picture, the second keeps its own, and the
    // third's picture from the file is unknown.
    assets.kinds = {{"DoubleBoard", "", "", ""}, {"SingleBoard", "", "ok", ""}, {"SizeUp", "", "", ""}};
    platform::LogCapture log;
    const char* text =
        R"({"advanceSpeed": 12.5, "preRewardLevel": 0, "levelPrefab": "T/Seg", "tunnelPrefab": "T/None",
        "properties": [{"type": "DoubleBoard", "spriteInUi": "ok"}, {"type": "Bogus"}, {"type": "SizeUp", "spriteInUi": "bad"}],
        "skinParams": [{"id": 0, "price": 0}, {"id": 1, "price": 250, "rewardSprite": "ok"}]})";
    // Apply still succeeds with bad entries in the file: each is logged and skipped or left empty,
    // and the rest takes effect.
    ASSERT_TRUE(CatalogueData::Apply(text, *params, assets, "cat"));
    EXPECT_FLOAT_EQ(params->advanceSpeed, 12.5f);
    EXPECT_EQ(params->preRewardLevel, 4);  // 0 refused
    EXPECT_EQ(params->levelPrefab.get(), tmpl);
    EXPECT_FALSE(params->tunnelPrefab);
    // The five records from SetUp are replaced by one for each kind in assets.kinds, in that
    // order. SingleBoard gets its record although the file does not list it, and "Bogus" adds
    // none.
    ASSERT_EQ(params->properties.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(params->properties[i].type, static_cast<AdditionType>(i));
    EXPECT_TRUE(params->properties[0].spriteInUi);
    EXPECT_TRUE(params->properties[1].spriteInUi);
    EXPECT_FALSE(params->properties[2].spriteInUi);
    EXPECT_EQ(params->kindNames, (std::vector<std::string>{"DoubleBoard", "SingleBoard", "SizeUp"}));
    ASSERT_EQ(params->skinParams.size(), 2u);
    EXPECT_EQ(params->skinParams[1].price, 250);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "preRewardLevel 0"), 1);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "\"T/None\""), 1);
    // The 1 is the entry's position in the file's array, counted from zero, not a kind's value.
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "power-up 1 has the unknown type \"Bogus\"; skipped"), 1);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "\"bad\""), 1);

    // A kind this build does not have is skipped alone: the others keep their records.
    ASSERT_TRUE(CatalogueData::Apply(R"({"properties": [{"type": "Shield", "spriteInUi": "ok"}]})", *params,
                                     assets, "cat"));
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "\"Shield\"; skipped"), 1);
    ASSERT_EQ(params->properties.size(), 3u);
    // Records are rebuilt from the kinds at each Apply, not patched. DoubleBoard's picture came
    // from the previous file and its kind names none, so it is gone; SingleBoard's "ok" comes from
    // its kind and survives.
    EXPECT_FALSE(params->properties[0].spriteInUi);
    EXPECT_TRUE(params->properties[1].spriteInUi);

    // Without the kinds (nothing to match an entry against) the records stay as they are.
    ASSERT_TRUE(CatalogueData::Apply(R"({"properties": [{"type": "SingleBoard"}]})", *params, CatalogueAssets{},
                                     "cat"));
    EXPECT_EQ(params->properties.size(), 3u);
    EXPECT_TRUE(params->properties[1].spriteInUi);

    // Valid JSON that is not an object is refused as a whole, and the speed set by the first Apply
    // stays.
    EXPECT_FALSE(CatalogueData::Apply("[1]", *params, assets, "cat"));
    EXPECT_FLOAT_EQ(params->advanceSpeed, 12.5f);
}

// The expected counts come from the registries, so adding a power-up kind or spawn layout there
// without adding it to the shipped catalogue fails here. Types and skin ids must equal their
// positions.
TEST_F(CatalogueTest, ShippedCatalogueHasTheRegistrysSpawnersAndPowerUpsAndSkinsInOrder) {
    CatalogueAssets assets;
    for (const AdditionKind& kind : AdditionKinds::All())
        assets.kinds.push_back({kind.name, kind.picture, kind.picture, kind.part});
    for (const SpawnLayout& layout : SpawnLayouts::All()) assets.layouts.push_back(layout.templatePath);
    ASSERT_TRUE(CatalogueData::Load(*params, assets));
    EXPECT_FLOAT_EQ(params->advanceSpeed, 10.0f);
    EXPECT_EQ(params->preRewardLevel, 4);
    EXPECT_EQ(params->spawnManagers.size(), SpawnLayouts::All().size());
    ASSERT_EQ(params->properties.size(), AdditionKinds::All().size());
    for (std::size_t i = 0; i < params->properties.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(params->properties[i].type), i);
    for (std::size_t i = 0; i < params->skinParams.size(); ++i)
        EXPECT_EQ(params->skinParams[i].id, static_cast<int>(i));
}

struct MathCase {
    const char* rule;
    int amount, index, expected;
};
// GoogleTest finds this overload through the type's namespace and prints the rule in failure
// messages instead of raw bytes.
void PrintTo(const MathCase& c, std::ostream* os) {
    *os << c.rule;
}
class CombinationTest : public ::testing::TestWithParam<MathCase> {};
TEST_P(CombinationTest, Value) {
    EXPECT_EQ(MathP::Combination(GetParam().amount, GetParam().index), GetParam().expected);
}
// 30 over 15 is 155117520 and fits an int, while 30! and even 13! do not. Combination therefore
// cannot be built on the int Factorial below. An index above the amount gives 0, not an error.
INSTANTIATE_TEST_SUITE_P(MathP, CombinationTest,
                         ::testing::Values(MathCase{"three over one", 3, 1, 3},
                                           MathCase{"four over two", 4, 2, 6},
                                           MathCase{"twelve over six", 12, 6, 924},
                                           MathCase{"beyond twelve without overflow", 20, 10, 184756},
                                           MathCase{"thirty over fifteen", 30, 15, 155117520},
                                           MathCase{"index zero", 7, 0, 1},
                                           MathCase{"index above amount", 3, 4, 0}),
                         CaseName<MathCase>);

// 12! = 479001600 is the last factorial that fits a 32-bit int. 13! = 6227020800 does not, so the
// result is held at 2147483647 and one error is logged.
TEST(MathP, FactorialAndItsLimit) {
    EXPECT_EQ(MathP::Factorial(0), 1);
    EXPECT_EQ(MathP::Factorial(1), 1);
    EXPECT_EQ(MathP::Factorial(12), 479001600);
    platform::LogCapture log;
    EXPECT_EQ(MathP::Factorial(13), 2147483647);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "Factorial(13)"), 1);
}

// Components are stored in hundredths. 0.999 becomes 99.9 and then 99, where rounding would give
// 100; -0.999 becomes -99, where flooring would give -100. Converting back divides by 100, so 150
// gives 1.5.
TEST(IntVector3, TruncatesTowardZeroAndConvertsBack) {
    EXPECT_EQ(IntVector3(platform::Vec3(0.999f, -0.999f, 2.5f)), IntVector3(99, -99, 250));
    EXPECT_EQ(IntVector3(platform::Vec3(1.239f, -1.239f, 0)), IntVector3(123, -123, 0));
    const auto p = static_cast<platform::Vec3>(IntVector3(150, 50, -300));
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
}

TEST_F(CatalogueTest, FindInAllChildAndRandomInList) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* grand = GameObject::Create("Target", a->transform());
    GameObject::Create("Target", root->transform());  // later in depth-first order
    // The grandchild under A wins over the root's own child of the same name, which a
    // breadth-first search would have returned. The next two checks show that the root itself can
    // match and that case counts.
    EXPECT_EQ(RegisterApi::FindInAllChild(root, "Target"), grand);
    EXPECT_EQ(RegisterApi::FindInAllChild(root, "Root"), root);
    EXPECT_EQ(RegisterApi::FindInAllChild(root, "target"), nullptr);

    std::vector<int> list{1, 2, 3};
    // Passing true also removes the chosen element from the caller's list. The values are
    // distinct, so none equal to it may remain.
    const int taken = RegisterApi::RandomInList(list, true);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(std::count(list.begin(), list.end(), taken), 0);
    std::vector<int> empty;
    platform::LogCapture log;
    // An empty list yields a default value, 0 for int, and one logged error.
    EXPECT_EQ(RegisterApi::RandomInList(empty), 0);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "empty"), 1);
}

}  // namespace

/*
 * Tests of templates that are registered as factories under a path and instantiated by component
 * type, and of typed lookup of children. A log capture runs alongside, because a failed lookup
 * returns null and its warning has to name what was missed. Successful calls must leave the log
 * empty.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

using namespace platform;

namespace {

class Menu : public ComponentT<Menu> {};
class Label : public ComponentT<Label> {};

TEST(TemplatesTest, TypedInstantiateAndFindChildNameWhatTheyMissed) {
    Engine engine;
    LogCapture log;
    int builds = 0;
    Resources::RegisterTemplateFactory("Prefabs/Ui/Menu", [&builds] {
        // Counts runs of the factory: two instantiations below must still leave it at 1, as the
        // second reuses the template already built.
        ++builds;
        GameObject* root = Engine::Current().CreateTemplateRoot("Menu");
        root->AddComponent<Menu>();
        GameObject::Create("Title", GameObject::Create("Panel", root->transform())->transform())
            ->AddComponent<Label>();
        return root;
    });
    constexpr Template<Menu> kMenu{"Prefabs/Ui/Menu"};
    Menu* menu = kMenu.Instantiate();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject()->isInScene());
    EXPECT_NE(Instantiate<Menu>("Prefabs/Ui/Menu"), nullptr);
    EXPECT_EQ(builds, 1);  // built once, on first use
    EXPECT_NE(FindChild<Label>(menu, "Panel/Title"), nullptr);
    EXPECT_EQ(engine.TemplatePaths(), std::vector<std::string>{"Prefabs/Ui/Menu"});
    EXPECT_TRUE(log.Lines().empty());

    struct Miss {
        std::function<bool()> call;
        const char* logged;
    };
    // In order: an unknown path, a known template whose root lacks the component, a misspelt child
    // path, and a child that exists but lacks the component.
    const Miss misses[] = {
        {[] { return Instantiate<Menu>("Prefabs/Ui/Menu2") == nullptr; }, "Prefabs/Ui/Menu2"},
        {[] { return Instantiate<Label>("Prefabs/Ui/Menu") == nullptr; }, "Label on the object"},
        {[menu] { return FindChild<Label>(menu, "Panel/Titel") == nullptr; }, "Panel/Titel"},
        {[menu] { return FindChild<Menu>(menu, "Panel/Title") == nullptr; }, "Panel/Title"},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.logged);
        // Clearing before each case makes the count of exactly one warning belong to that case
        // alone.
        log.Clear();
        EXPECT_TRUE(m.call());
        EXPECT_EQ(log.Count(LogLevel::Warning, m.logged), 1);
    }
    log.Clear();
    Resources::RegisterTemplateFactory("Prefabs/Ui/Menu",
                                       [] { return Engine::Current().CreateTemplateRoot("M"); });
    EXPECT_EQ(log.Count(LogLevel::Warning, "registered twice"), 1);
}

}  // namespace

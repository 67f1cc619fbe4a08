// Every text of both language files laid out in the box where the game shows it, in portrait and
// landscape: a text that does not fit its box (even at the smallest size its label may shrink to)
// fails, and so does a key that no box shows, so that a new text cannot go unchecked.
#include <fmt/format.h>

#include <map>
#include <set>

#include "platform/engine/Log.h"
#include "ui/ScreenFixture.h"
#include "ui/SuccessNormal.h"

using Tarvel2::Ui::UiTag;
using VantoGames::i18n::Lang;
using VantoGames::i18n::LangText;

namespace {

struct Case {
    const char* culture;
    const char* file;  // the language file's code
    int width, height;
    friend void PrintTo(const Case& c, std::ostream* os) {
        *os << c.culture << ' ' << c.width << 'x' << c.height;
    }
};

// Texts the code puts into a label after it was made: the key and the label's place (screen, then
// the names down to the object that holds the label's text).
struct Slot {
    std::string key;
    UiTag screen;
    std::vector<std::string> path;
};
const std::vector<Slot>& DynamicSlots() {
    static const std::vector<Slot> slots{
        {"LEVEL{0}", UiTag::SuccessNormal, {"Safe", "Body", "Panel", "Title", "Text"}},
        {"AWESOME!", UiTag::Game, {"Safe", "Slogan", "Text", "Text"}},
        {"SUPER!", UiTag::Game, {"Safe", "Slogan", "Text", "Text"}},
        {"PERFECT!", UiTag::Game, {"Safe", "Slogan", "Text", "Text"}},
        {"GOOD JOB!", UiTag::Game, {"Safe", "Slogan", "Text", "Text"}},
        {"AMAZING!", UiTag::Game, {"Safe", "Slogan", "Text", "Text"}},
        {"NEW POWERUP", UiTag::SuccessReward, {"Safe", "Body", "Panel", "Message", "Text"}},
        {"NEW SKIN", UiTag::SuccessReward, {"Safe", "Body", "Panel", "Message", "Text"}},
        {"PROGRESS NOT SAVED", UiTag::NoAdNotice, {"Safe", "Pill", "Text", "Text"}},
    };
    return slots;
}
// Keys of the language files that no screen shows yet (kept for the skin cells and the game
// centre's captions). The language names of "Lang/name/" are listed by no screen either.
const std::set<std::string> kNotShown{"SELECT", "IN USE", "HOME", "REWARDS"};

class TextFitTest : public ScreenFixture, public ::testing::WithParamInterface<Case> {
protected:
    TextFitTest() : ScreenFixture(GetParam().culture) {}

    void SetUp() override {
        ScreenFixture::SetUp();
        platform::Screen::SetSize(GetParam().width, GetParam().height);
    }

    platform::GameObject* Child(platform::GameObject* go, const std::string& name) {
        if (!go) return nullptr;
        for (platform::Transform* c : go->transform()->children())
            if (c->gameObject()->name() == name) return c->gameObject();
        return nullptr;
    }

    // The fault text when `label` with `text` does not fit its box, else empty.
    std::string Overflow(platform::Text* label, const std::string& key, const std::string& text) {
        const std::string was = label->text();
        label->SetText(text);
        const platform::Text::Layout layout = label->ComputeLayout();
        label->SetText(was);
        if (layout.fits) return {};
        const platform::Rect r = platform::RectTransform::Of(label->gameObject())->rect();
        return fmt::format("{} \"{}\" ({}) overflows its {:.0f}x{:.0f} box on {} at size {}", GetParam().file,
                           text, key, r.width, r.height, label->transform()->parent()->gameObject()->name(),
                           layout.fontSize);
    }
};

TEST_P(TextFitTest, EveryTextFitsTheBoxThatShowsIt) {
    Tarvel2::Ui::UiManager& ui = *Tarvel2::Ui::UiManager::Instance();
    const std::vector<UiTag> screens{UiTag::Main,          UiTag::Game,          UiTag::Fail,
                                     UiTag::SuccessNormal, UiTag::SuccessReward, UiTag::NoAdNotice,
                                     UiTag::Shop};
    std::vector<platform::GameObject*> roots;
    for (UiTag tag : screens) {
        platform::GameObject* go = ui.OpenUi(tag);
        ASSERT_NE(go, nullptr);
        roots.push_back(go);
    }
    roots.push_back(platform::GameObject::Find("UiOverlay"));
    ASSERT_NE(roots.back(), nullptr);
    Frames(2);
    platform::UiSystem::Get().UpdateLayout();

    // The language file itself, not the lookup: every entry is checked, shown or not.
    Lang& lang = Lang::Instance();
    ASSERT_EQ(lang.Language(), GetParam().file);
    VantoGames::i18n::LocalizationData data;
    std::string problem;
    const auto file = platform::Resources::LoadText(std::string("Lang/") + GetParam().file);
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(Lang::Parse(*file, data, problem)) << problem;
    ASSERT_FALSE(data.items.empty());

    // Labels under hidden objects (the skip button, the game centre's window) have not been
    // translated yet: shown once, they take their language's text and font as the player sees them.
    for (platform::GameObject* root : roots)
        for (LangText* lt : root->GetComponentsInChildren<LangText>(true)) {
            if (!lt->key.empty()) continue;
            std::vector<platform::GameObject*> hidden;
            for (platform::Transform* t = lt->transform(); t; t = t->parent())
                if (!t->gameObject()->activeSelf()) hidden.push_back(t->gameObject());
            for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) (*it)->SetActive(true);
            for (platform::GameObject* go : hidden) go->SetActive(false);
            ASSERT_FALSE(lt->key.empty()) << lt->gameObject()->name();
        }
    platform::UiSystem::Get().UpdateLayout();

    std::set<std::string> shown;
    for (platform::GameObject* root : roots)
        for (LangText* lt : root->GetComponentsInChildren<LangText>(true)) {
            platform::Text* label = lt->GetComponent<platform::Text>();
            ASSERT_NE(label, nullptr);
            shown.insert(lt->key);
            const std::string fault = Overflow(label, lt->key, lang.translate(lt->key));
            EXPECT_TRUE(fault.empty()) << fault;
        }
    for (const Slot& slot : DynamicSlots()) {
        platform::GameObject* go = ui.GetUi(slot.screen);
        for (const std::string& name : slot.path) go = Child(go, name);
        ASSERT_NE(go, nullptr) << slot.key;
        platform::Text* label = go->GetComponent<platform::Text>();
        ASSERT_NE(label, nullptr) << slot.key;
        // The widest level number a player reaches.
        const std::string text =
            slot.key == "LEVEL{0}" ? SuccessNormal::TitleFor(9999) : lang.translate(slot.key);
        shown.insert(slot.key);
        const std::string fault = Overflow(label, slot.key, text);
        EXPECT_TRUE(fault.empty()) << fault;
    }
    for (const auto& item : data.items)
        EXPECT_TRUE(shown.count(item.key) || kNotShown.count(item.key))
            << GetParam().file << ": no box shows \"" << item.key
            << "\"; lay it out in this test where it is shown";
    for (const std::string& key : kNotShown)
        EXPECT_FALSE(shown.count(key)) << key << " is shown now: take it off the list of texts shown nowhere";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(Case{"en-US", "en", 720, 1280}, Case{"zh-CN", "cn", 720, 1280},
                                           Case{"en-US", "en", 1280, 720}, Case{"zh-CN", "cn", 1280, 720}),
                         [](const auto& info) {
                             return fmt::format("{}_{}x{}", info.param.file, info.param.width,
                                                info.param.height);
                         });

}  // namespace

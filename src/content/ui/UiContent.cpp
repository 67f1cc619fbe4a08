#include "content/ui/UiContent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "catalogue/RewardHooks.h"
#include "content/ui/Overlay.h"
#include "content/ui/UiArt.h"
#include "content/ui/screens/Screens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "ui/Lang.h"
#include "ui/UiConfig.h"
#include "ui/UiResources.h"
#include "ui/UiWidgets.h"

using platform::GameObject;

namespace {

// Gives the first path that exists, in the order listed, or an empty string when none does;
// RegisterFonts leaves empty results out of its lists.
std::string FirstExisting(const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        if (std::filesystem::exists(p)) return p;
    return {};
}

void RegisterFonts() {
    if (UiResources::LoadFont("new")) return;
    const std::string bold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                            "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"});
    const std::string cjk = FirstExisting(
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"});
    std::vector<std::string> latin, chinese;
    if (!bold.empty()) latin.push_back(bold);
    if (!cjk.empty()) latin.push_back(cjk), chinese.push_back(cjk);
    if (!bold.empty()) chinese.push_back(bold);
    for (const auto& f : platform::Font::DefaultFiles()) latin.push_back(f), chinese.push_back(f);
    // "new": the Latin face of the labels (with the CJK face behind it for any Chinese character).
    // The CJK face has one weight: it is drawn bolder to match the bold Latin face beside it.
    const std::vector<std::string> bolder = cjk.empty() ? std::vector<std::string>{} : std::vector{cjk};
    UiResources::RegisterFont("new", std::make_shared<platform::Font>("new", latin, bolder));
    // The Chinese language file names this one.
    UiResources::RegisterFont("Font/wqy-microhei",
                              std::make_shared<platform::Font>("Font/wqy-microhei", chinese, bolder));
}

void RegisterPictures() {
    UiResources::RegisterSprite("Lang/logo/brollo_logo03(1)", UiArt::LogoChinese());
    // Registers the skins' pictures under the names FillSkinPictures looks up later, at 220 pixels
    // for the shop and 420 for the reward screen. Doing this for all ids at start-up is cheap,
    // because UiArt paints a picture when it is first drawn or read.
    for (int id = 0; id < UiArt::kSkinCount; ++id) {
        const std::string n = std::to_string(id);
        UiResources::RegisterSprite("Skins/Shop/" + n, UiArt::SkinPicture(id, 220));
        UiResources::RegisterSprite("Skins/Reward/" + n, UiArt::SkinPicture(id, 420));
        // Skin 0 gets no board texture. FillSkinPictures makes the same exception, so the two
        // conditions have to change together.
        if (id > 0) UiResources::RegisterTexture("Skins/Texture/" + n, UiArt::SkinTexture(id));
    }
}

// ---- canvases ----

GameObject* BuildScreenCanvas() {
    GameObject* root = platform::Resources::CreateTemplate("Prefabs/Canvas/Canvas", "Canvas");
    auto* canvas = root->AddComponent<platform::Canvas>();
    // The layout is made for 1080x1920 upright (1920x1080 on its side) and shown whole at the
    // largest scale that fits; a taller or wider screen gets the extra units along its long side.
    canvas->scaleMode = platform::Canvas::ScaleMode::Fit;
    return root;
}

// The template's root is a bare holder; the world-space canvas and its fitting component sit on
// the child "WorldCanvas", so code that wants the canvas has to look below the root.
GameObject* BuildWorldCanvasHolder() {
    GameObject* root = platform::Resources::CreateTemplate("Prefabs/Canvas/Main Camera", "Main Camera");
    GameObject* world = GameObject::Create("WorldCanvas", root->transform());
    world->AddComponent<platform::Canvas>(platform::RenderMode::WorldSpace);
    world->AddComponent<WorldCanvasFit>();
    return root;
}

// The canvases, and each screen's template at the path its entry names.
void RegisterTemplates() {
    platform::Resources::RegisterTemplateFactory("Prefabs/Canvas/Canvas", BuildScreenCanvas);
    platform::Resources::RegisterTemplateFactory("Prefabs/Canvas/Main Camera", BuildWorldCanvasHolder);
    for (const Tarvel2::Ui::UiScreen& screen : Tarvel2::Ui::kUiScreens) {
        const ScreenTemplate* made = nullptr;
        for (const ScreenTemplate& t : kScreenTemplates)
            if (t.tag == screen.tag) made = &t;
        if (!made) {
            platform::Log::Error("screen \"{}\" has no template builder", screen.templateName);
            continue;
        }
        const std::string path = Tarvel2::Ui::UiConfig::TemplatePath(screen);
        const std::string name = screen.templateName;
        platform::Resources::RegisterTemplateFactory(
            path, [build = made->build, path, name] { return build(path, name); });
    }
}

}  // namespace

// To be called before any template is created and before AddUiToScene, as labels load their fonts
// and the catalogue its pictures from what is registered here.
void RegisterUiContent() {
    RegisterFonts();
    RegisterPictures();
    RegisterTemplates();
    // The hook asks Lang at the time of the call and stores no text, so it answers in whatever
    // language is current then.
    RewardHooks::Current().translate = [](const std::string& key) {
        return VantoGames::i18n::Lang::Instance().translate(key);
    };
}

// The catalogue names its skins' pictures ("Skins/Shop/<id>", "Skins/Reward/<id>",
// "Skins/Texture/<id>"); the ones it could not find are the screens' drawn pictures of those names.
static void FillSkinPictures() {
    GlobalParams* catalogue = GlobalParams::instance();
    // Without a catalogue there is nothing to complete, and AddUiToScene still goes on to build
    // the overlay. No second attempt is made, so the catalogue has to exist before that call.
    if (!catalogue) return;
    // Taken by reference, so the pictures are written into the catalogue itself. Only empty fields
    // are filled, which lets a picture the catalogue already has take precedence over the drawn
    // one.
    for (SkinParams& skin : catalogue->skinParams) {
        const std::string id = std::to_string(skin.id);
        if (!skin.sprite) skin.sprite = UiResources::LoadSprite("Skins/Shop/" + id);
        if (!skin.rewardSprite) skin.rewardSprite = UiResources::LoadSprite("Skins/Reward/" + id);
        if (!skin.texture2D && skin.id > 0) skin.texture2D = UiResources::LoadTexture("Skins/Texture/" + id);
    }
}

void BuildUiOverlay() {
    BuildOverlay(UiSettings::Load());
}

void AddUiToScene() {
    FillSkinPictures();
    BuildUiOverlay();
}
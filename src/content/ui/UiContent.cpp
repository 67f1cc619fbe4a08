#include "content/ui/UiContent.h"

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "catalogue/RewardHooks.h"
#include "content/ui/DeveloperAids.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "ui/BtnController.h"
#include "ui/FailMenu.h"
#include "ui/Lang.h"
#include "ui/LangText.h"
#include "ui/LoadingController.h"
#include "ui/MainMenu.h"
#include "ui/NewresultReward.h"
#include "ui/NoAdNotice.h"
#include "ui/Notice.h"
#include "ui/RateUsController.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"
#include "ui/SuccessNormal.h"
#include "ui/SuccessReward.h"
#include "ui/UiGame.h"
#include "ui/UiModal.h"
#include "ui/UiMotion.h"
#include "ui/UiResources.h"
#include "ui/UiScore.h"
#include "ui/UiSettings.h"
#include "ui/UiTag.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
using platform::Callback;
using platform::GameObject;
using platform::RectTransform;
using platform::Vec2;
using platform::Vec4;
namespace P = UiArt::Palette;

namespace {

constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0}, kRight{1, 0.5f};

// A result panel springs in: from 0.8 of its size, past it and back.
void PopPanel(GameObject* go) {
    auto* pop = go->AddComponent<PopIn>();
    pop->from = 0.8f;
    pop->overshoot = true;
    pop->duration = 0.35f;
}

// Stars, slogans and pictures pop from nothing after `delay` seconds, one after another.
void Pop(GameObject* go, float delay, float from = 0) {
    auto* pop = go->AddComponent<PopIn>();
    pop->from = from;
    pop->delay = delay;
    pop->overshoot = true;
    pop->duration = 0.35f;
}

// A template root that fills its canvas.
GameObject* ScreenRoot(const std::string& path, const std::string& name) {
    GameObject* root = platform::Resources::CreateTemplate(path, name);
    RectTransform::Of(root)->Stretch();
    return root;
}

// The part of a screen clear of the notch, rounded corners and system bars: what a screen shows
// goes in here; only its dim or background lies under the whole screen.
GameObject* Safe(GameObject* root) {
    GameObject* safe = Fill(root, "Safe");
    safe->AddComponent<SafeArea>();
    return safe;
}

// A centred group of a fixed design size that shrinks to fit the safe area (a tall panel on a
// landscape screen).
GameObject* FitGroup(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos = {0, 0}) {
    GameObject* go = Node(parent, name, kCentre, pos, size);
    go->AddComponent<FitInside>();
    return go;
}

void MakeModal(GameObject* go, GameObject* card) {
    go->AddComponent<Modal>()->card = card;
}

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
    for (int id = 0; id < UiArt::kSkinCount; ++id) {
        const std::string n = std::to_string(id);
        UiResources::RegisterSprite("Skins/Shop/" + n, UiArt::SkinPicture(id, 220));
        UiResources::RegisterSprite("Skins/Reward/" + n, UiArt::SkinPicture(id, 420));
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

GameObject* BuildWorldCanvasHolder() {
    GameObject* root = platform::Resources::CreateTemplate("Prefabs/Canvas/Main Camera", "Main Camera");
    GameObject* world = GameObject::Create("WorldCanvas", root->transform());
    world->AddComponent<platform::Canvas>(platform::RenderMode::WorldSpace);
    world->AddComponent<WorldCanvasFit>();
    return root;
}

// ---- screens ----

GameObject* BuildMain() {
    GameObject* screen = ScreenRoot("Prefabs/Ui/Main", "Main");
    AddImage(screen, UiArt::White(), {1, 1, 1, 0}, true);  // catches the drag anywhere
    auto* menu = screen->AddComponent<MainMenu>();
    GameObject* root = Safe(screen);

    // Under the HUD's row of level and gold, which the menu shows too.
    GameObject* titlePlace = Node(root, "TitlePlace", kTop, {0, -230}, {900, 420});
    auto* titleWide = titlePlace->AddComponent<WideScreenPlace>();
    titleWide->tallAnchor = titleWide->wideAnchor = kTop;
    titleWide->tallPosition = {0, -230};
    titleWide->widePosition = {0, -200};
    titleWide->wideScale = 0.62f;
    GameObject* title = Fill(titlePlace, "Title");
    menu->title = AddImage(title, UiArt::LogoLatin());
    auto* titlePop = title->AddComponent<PopIn>();
    titlePop->from = 0.6f;
    titlePop->overshoot = true;
    titlePop->duration = 0.4f;

    // How to start, shown rather than told: a finger presses on a sideways track and drags the
    // board along it; the words come under it. It sits above the board so that neither hides the other.
    GameObject* hint = Node(root, "StartHint", kCentre, {0, -130}, {900, 330});
    auto* hintWide = hint->AddComponent<WideScreenPlace>();
    hintWide->tallAnchor = hintWide->wideAnchor = kCentre;
    hintWide->tallPosition = {0, -130};
    hintWide->widePosition = {0, -20};
    hintWide->wideScale = 0.85f;
    GameObject* track = Node(hint, "Track", kTop, {0, -40}, {560, 90});
    AddImage(track, UiArt::DragTrack(560, 90));
    GameObject* hand = Node(hint, "Hand", kTop, {0, -55}, {170, 170});
    AddImage(hand, UiArt::Hand(170));
    auto* bob = hand->AddComponent<Bob>();
    bob->swing = {200, 0};
    bob->period = 1.8f;
    bob->press = 0.86f;
    // A dark pill under the words keeps them readable on the palest track.
    AddImage(Node(hint, "Pill", kBottom, {0, 0}, {640, 110}),
             UiArt::RoundedBox(640, 110, 55, Vec4(0.16f, 0.27f, 0.7f, 0.75f)));
    Label(hint, "Text", "DRAG TO START", 70, P::kWhite, kBottom, {0, 0}, {900, 110})
        ->gameObject()
        ->transform()
        ->parent()
        ->gameObject()
        ->AddComponent<Breathe>();

    platform::Button* shop =
        RoundButton(root, "Shop", kBottomLeft, {50, 60}, 170, P::kOrange, UiArt::Bag(170));
    shop->onClick += Callback<>(menu, &MainMenu::OpenShop);

    auto makeToggle = [&](const char* name, Vec2 pos, std::shared_ptr<platform::UiSprite> on,
                          std::shared_ptr<platform::UiSprite> off) {
        GameObject* go = Node(root, name, kBottomRight, pos, {150, 158});
        AddImage(go, UiArt::RoundedBox(150, 150, 75, P::kBlue, 8), {1, 1, 1, 1}, true);
        go->AddComponent<PressScale>();
        GameObject* icon = Node(go, "On", kCentre, {0, 4}, {100, 100});
        AddImage(icon, on);
        GameObject* mark = Node(go, "Off", kCentre, {0, 0}, {150, 158});
        auto* markImage = AddImage(mark, UiArt::IconOnDisc(off, 150, Vec4(0.55f, 0.58f, 0.68f, 1)));
        auto* toggle = go->AddComponent<platform::Toggle>();
        toggle->graphic = markImage;
        toggle->SetIsOnWithoutNotify(false);
        return toggle;
    };
    platform::Toggle* sound =
        makeToggle("Sound", {-50, 60}, UiArt::Speaker(100, true), UiArt::Speaker(100, false));
    sound->onValueChanged += Callback<bool>(menu, &MainMenu::SetSound);
    platform::Toggle* vib =
        makeToggle("Vibrate", {-230, 60}, UiArt::Vibration(100, true), UiArt::Vibration(100, false));
    vib->onValueChanged += Callback<bool>(menu, &MainMenu::SetVibrate);
    menu->vibrate = vib;
    return screen;
}

GameObject* BuildGame() {
    GameObject* screen = ScreenRoot("Prefabs/Ui/Game", "Game");
    auto* hud = screen->AddComponent<UiGame>();
    GameObject* root = Safe(screen);

    // One thin row along the top edge: level progress on the left, gold on the right. The camera
    // keeps the far goal and its score below it.
    // Level progress: current level, three segment pips with stars, next level.
    GameObject* bar = Node(root, "LevelBar", kTopLeft, {30, -30}, {640, 150});
    AddImage(bar, UiArt::RoundedBox(640, 150, 75, Vec4(0.16f, 0.27f, 0.7f, 0.55f)));
    auto levelBadge = [&](const char* name, Vec2 anchor, Vec2 pos, Vec4 color) {
        GameObject* b = Node(bar, name, anchor, pos, {130, 130});
        AddImage(b, UiArt::Circle(130, color));
        return Label(b, "Number", "1", 64, P::kWhite, kCentre, {0, 0}, {120, 100}, false, true);
    };
    hud->currentLevel = levelBadge("Current", {0, 0.5f}, {10, 0}, P::kGreen);
    hud->nextLevel = levelBadge("Next", {1, 0.5f}, {-10, 0}, P::kOrange);
    for (int i = 0; i < 3; ++i) {
        GameObject* pip =
            Node(bar, "Pip" + std::to_string(i), kCentre, {-115.0f + 115.0f * i, 0}, {100, 100});
        AddImage(pip, UiArt::Star(100, false));
        GameObject* star = Node(pip, "Star", kCentre, {0, 0}, {100, 100});
        AddImage(star, UiArt::Star(100, true));
        Pop(star, 0);
        star->SetActive(false);
        hud->levelIcons.push_back(star);
    }

    GameObject* gold = Node(root, "Gold", kTopRight, {-30, -55}, {300, 100});
    AddImage(gold, UiArt::RoundedBox(300, 100, 50, Vec4(0.16f, 0.27f, 0.7f, 0.55f)));
    GameObject* coin = Node(gold, "Coin", {0, 0.5f}, {5, 0}, {96, 96});
    AddImage(coin, UiArt::Coin(96));
    hud->scoreText = Label(gold, "Amount", "0", 56, P::kGold, {1, 0.5f}, {-20, 0}, {180, 84}, false, true,
                           platform::TextAnchor::MiddleRight);

    // Between the goal's score and the board, so that it never sits on the score.
    GameObject* slogan = Node(root, "Slogan", kCentre, {0, 60}, {820, 220});
    hud->sloganText =
        Label(slogan, "Text", "AWESOME!", 130, P::kGold, kCentre, {0, 0}, {820, 220}, false, true);
    slogan->SetActive(false);
    hud->slogan = slogan;

    platform::Button* skip = MakeButton(root, "SkipLevel", kRight, {-30, 120}, {300, 140}, P::kOrange,
                                        UiArt::Video(120), "SKIP LEVEL", 54, true);
    skip->onClick += Callback<>(hud, &UiGame::JumpToNextLevel);
    skip->gameObject()->SetActive(false);
    hud->jumpLevelButton = skip->gameObject();

    hud->hides = {bar, gold};
    return screen;
}

GameObject* BuildScore() {
    GameObject* root = platform::Resources::CreateTemplate("Prefabs/Ui/Score", "Score");
    auto* rt = RectTransform::Of(root);
    rt->SetSizeDelta({360, 150});
    root->transform()->SetLocalScale(platform::Vec3(6));
    AddImage(root, UiArt::RoundedBox(360, 150, 75, Vec4(0.16f, 0.27f, 0.7f, 0.85f)));
    auto* label = root->AddComponent<UiScore>();
    label->score = Label(root, "Text", "0", 100, P::kWhite, kCentre, {0, 0}, {330, 130}, false, true);
    return root;
}

GameObject* BuildFail() {
    GameObject* root = ScreenRoot("Prefabs/Ui/Fail", "Fail");
    Dim(root, 0.5f);
    auto* fail = root->AddComponent<FailMenu>();
    // The panel and the way out under it, shrunk together on a short screen.
    GameObject* body = FitGroup(Safe(root), "Body", {928, 1200});
    GameObject* panel = Panel(body, "Panel", kTop, {0, 0}, {880, 980});
    MakeModal(root, panel);
    PopPanel(panel);
    Label(panel, "Title", "LEVEL FAILED", 100, P::kRed, kTop, {0, -70}, {800, 140});
    GameObject* icon = Node(panel, "Icon", kTop, {0, -230}, {300, 300});
    AddImage(icon, UiArt::Star(300, false));
    Pop(icon, 0.2f);
    Label(panel, "Hint", "FAIL HINT", 46, P::kInk, kTop, {0, -540}, {780, 130}, true, false);
    platform::Button* revive = MakeButton(panel, "Revive", kBottom, {0, 110}, {620, 160}, P::kGreen,
                                          UiArt::Video(120), "REVIVE", 70, true);
    revive->onClick += Callback<>(fail, &FailMenu::ReviveInLevel);
    GameObject* decline = Node(body, "NoThanks", kBottom, {0, 20}, {520, 120});
    AddImage(decline, UiArt::White(), {1, 1, 1, 0}, true);
    Label(decline, "Text", "NO THANKS", 54, Vec4(1, 1, 1, 0.9f), kCentre, {0, 0}, {520, 110});
    auto* no = decline->AddComponent<platform::Button>();
    no->onClick += Callback<>(fail, &FailMenu::Revive);
    fail->NoThanksBtn = no;
    return root;
}

GameObject* BuildSuccessNormal() {
    GameObject* root = ScreenRoot("Prefabs/Ui/SuccessNormal", "SuccessNormal");
    // The dim hides the next map behind the panel; a tap anywhere continues.
    AddImage(root, UiArt::White(), {0, 0, 0, 0.5f}, true);
    auto* success = root->AddComponent<SuccessNormal>();
    GameObject* body = FitGroup(Safe(root), "Body", {948, 1290});
    GameObject* panel = Panel(body, "Panel", kCentre, {0, 0}, {900, 1240});
    PopPanel(panel);
    MakeModal(root, panel);
    success->titleText = Label(panel, "Title", "LEVEL{0}", 100, Vec4(0.16f, 0.27f, 0.7f, 1), kTop, {0, -60},
                               {840, 160}, false, false);
    for (int i = 0; i < 3; ++i) {
        const float x = -230.0f + 230.0f * i;
        GameObject* star = Node(panel, "Star" + std::to_string(i), kTop, {x, i == 1 ? -230.0f : -260.0f},
                                {i == 1 ? 230.0f : 190.0f, i == 1 ? 230.0f : 190.0f});
        AddImage(star, UiArt::Star(230, true));
        Pop(star, 0.2f + 0.15f * i);
    }
    // The gold, counting up to what the map brought.
    GameObject* gold = Node(panel, "Gold", kTop, {0, -500}, {420, 120});
    AddImage(gold, UiArt::RoundedBox(420, 120, 60, Vec4(1, 0.95f, 0.78f, 1)));
    AddImage(Node(gold, "Coin", {0, 0.5f}, {10, 0}, {104, 104}), UiArt::Coin(104));
    platform::Text* amount = Label(gold, "Amount", "0", 72, P::kInk, {1, 0.5f}, {-30, 0}, {260, 100}, false,
                                   false, platform::TextAnchor::MiddleRight);
    auto* count = amount->gameObject()->AddComponent<CountUp>();
    count->text = amount;
    Pop(gold, 0.7f, 0.6f);
    GameObject* progress = Node(panel, "Progress", kTop, {0, -660}, {760, 260});
    AddImage(progress, UiArt::RoundedBox(760, 260, 48, Vec4(0.93f, 0.95f, 1, 1)));
    Pop(progress, 0.5f, 0.8f);
    Label(progress, "Caption", "NEXT REWARD", 50, P::kInk, kTop, {60, -30}, {560, 70}, true, false);
    GameObject* gift = Node(progress, "Gift", {0, 0.5f}, {40, -10}, {150, 150});
    AddImage(gift, UiArt::Gift(150));
    GameObject* track = Node(progress, "Bar", {0, 0}, {210, 50}, {480, 70});
    AddImage(track, UiArt::RoundedBox(480, 70, 35, Vec4(0.82f, 0.85f, 0.95f, 1)));
    GameObject* fillGo = Fill(track, "Fill", 6);
    auto* fill = AddImage(fillGo, UiArt::RoundedBox(468, 58, 29, P::kGreen));
    fill->type = platform::Image::Type::Filled;
    fill->fillMethod = platform::Image::FillMethod::Horizontal;
    success->rewardProgress = fill;
    success->textProgress =
        Label(progress, "Count", "0/3", 54, P::kInk, {1, 0}, {-30, 130}, {160, 70}, false, false);
    success->progressObj = progress;
    // Not named "Continue": the bot looks for that name on the screen canvas, this one is on the
    // camera's world canvas (it taps the middle of the screen, which goes on too).
    platform::Button* next = MakeButton(panel, "Proceed", kBottom, {0, 60}, {620, 160}, P::kGreen,
                                        UiArt::Play(120), "CONTINUE", 70, true);
    next->onClick += Callback<>(success, &SuccessNormal::Continue);
    return root;
}

GameObject* BuildSuccessReward() {
    GameObject* root = ScreenRoot("Prefabs/Ui/SuccessReward", "SuccessReward");
    Dim(root, 0.5f);
    auto* reward = root->AddComponent<SuccessReward>();
    GameObject* body = FitGroup(Safe(root), "Body", {948, 1260});
    GameObject* panel = Panel(body, "Panel", kTop, {0, 0}, {900, 1060});
    MakeModal(root, panel);
    PopPanel(panel);
    Label(panel, "Title", "REWARD TITLE", 90, P::kPurple, kTop, {0, -70}, {820, 130});
    GameObject* glow = Node(panel, "Glow", kCentre, {0, 100}, {560, 560});
    AddImage(glow, UiArt::Rays(280, Vec4(1, 0.9f, 0.5f, 0.6f)));
    glow->AddComponent<Spin>()->degreesPerSecond = 25;
    GameObject* item = Node(panel, "Item", kCentre, {0, 100}, {420, 420});
    Pop(item, 0.2f);
    reward->itemImage = AddImage(item, nullptr);
    reward->itemImage->preserveAspect = true;
    reward->itemMessage =
        Label(panel, "Message", "NEW SKIN", 70, P::kInk, kCentre, {0, -200}, {800, 110}, false, false);
    platform::Button* get = MakeButton(panel, "GetIt", kBottom, {0, 80}, {620, 160}, P::kGreen,
                                       UiArt::Video(120), "GET IT", 70, true);
    get->onClick += Callback<>(reward, &SuccessReward::AdGetItem);
    GameObject* decline = Node(body, "NoThanks", kBottom, {0, 20}, {520, 120});
    AddImage(decline, UiArt::White(), {1, 1, 1, 0}, true);
    Label(decline, "Text", "NO THANKS", 54, Vec4(1, 1, 1, 0.9f), kCentre, {0, 0}, {520, 110});
    decline->AddComponent<platform::Button>()->onClick +=
        Callback<>(reward, &SuccessReward::ContinuePlayGame);
    return root;
}

GameObject* BuildNoAdNotice() {
    GameObject* root = ScreenRoot("Prefabs/Ui/NoADNotice", "NoADNotice");
    auto* notice = root->AddComponent<NoAdNotice>();
    GameObject* pill = Node(Safe(root), "Pill", kCentre, {0, 0}, {900, 170});
    AddImage(pill, UiArt::RoundedBox(900, 170, 85, Vec4(0.1f, 0.12f, 0.3f, 1)));
    notice->adText = Label(pill, "Text", "NO AD", 50, P::kWhite, kCentre, {0, 0}, {840, 140}, true, false);
    pill->AddComponent<AlphaFollow>()->source = notice->adText;
    return root;
}

GameObject* BuildShop() {
    GameObject* root = ScreenRoot("Prefabs/Ui/Shop", "Shop");
    AddImage(root, UiArt::White(), Vec4(0.78f, 0.88f, 1.0f, 1), true);
    auto* shop = root->AddComponent<ShopController>();
    // The background covers the screen from the first frame; what is on it pops in.
    GameObject* const screen = root;
    GameObject* content = Safe(root);
    content->SetName("Content");
    content->AddComponent<PopIn>();
    root = content;

    // Deep blue on the pale background: white would not read there.
    Label(root, "Title", "SHOP", 100, Vec4(0.16f, 0.27f, 0.7f, 1), kTop, {0, -60}, {600, 140}, true, false);
    GameObject* gold = Node(root, "Gold", kTopLeft, {40, -70}, {320, 110});
    AddImage(gold, UiArt::RoundedBox(320, 110, 55, Vec4(0.16f, 0.27f, 0.7f, 0.55f)));
    AddImage(Node(gold, "Coin", {0, 0.5f}, {6, 0}, {100, 100}), UiArt::Coin(100));
    shop->gold = Label(gold, "Amount", "0", 58, P::kGold, {1, 0.5f}, {-20, 0}, {190, 90}, false, true,
                       platform::TextAnchor::MiddleRight);
    RoundButton(root, "Close", kTopRight, {-40, -60}, 130, P::kRed, UiArt::Close(130))->onClick +=
        Callback<>(shop, &ShopController::CloseUi);

    // The grid takes the room between the title row and the gold button: as many columns as fit
    // its width (3 upright, 5 on a wide screen), shrunk as a whole when its rows do not fit.
    GameObject* grid = Fill(root, "Grid");
    RectTransform::Of(grid)->SetOffsetMin({40, 270});
    RectTransform::Of(grid)->SetOffsetMax({-40, -230});
    auto* gridFit = grid->AddComponent<GridFit>();
    constexpr float kCell = 300, kGap = 30;
    gridFit->cell = {kCell, kCell};
    gridFit->gap = kGap;
    GameObject* cells = Node(grid, "Cells", kCentre, {0, 0}, {960, 1290});
    for (int id = 0; id < UiArt::kSkinCount; ++id) {
        GameObject* cellGo = Node(cells, "Cell" + std::to_string(id), kTopLeft, {0, 0}, {kCell, kCell});
        AddImage(cellGo, UiArt::RoundedBox(300, 300, 48, P::kPanel, 0, false), {1, 1, 1, 1}, true);
        auto* cell = cellGo->AddComponent<ShopCell>();
        cell->onChanged += Callback<>(shop, &ShopController::CellChanged);
        GameObject* selected = Fill(cellGo, "Selected", -8);
        AddImage(selected, UiArt::RoundedBox(316, 316, 56, P::kGreen));
        selected->transform()->SetSiblingIndex(0);
        // The card sits on top of the frame so that only a green rim shows.
        GameObject* face = Fill(cellGo, "Face");
        AddImage(face, UiArt::RoundedBox(300, 300, 48, P::kWhite));
        cell->selectedObj = selected;
        GameObject* picture = Node(cellGo, "Picture", kCentre, {0, 10}, {240, 240});
        cell->shopImage = AddImage(picture, nullptr);
        cell->shopImage->preserveAspect = true;
        auto* select = cellGo->AddComponent<platform::Button>();
        select->onClick += Callback<>(cell, &ShopCell::ChangePickerTexture);
        cellGo->AddComponent<PressScale>();

        GameObject* lock = Fill(cellGo, "Lock");
        AddImage(lock, UiArt::RoundedBox(300, 300, 48, Vec4(0.3f, 0.4f, 0.85f, 0.35f)));
        AddImage(Node(lock, "Icon", kTop, {0, -30}, {130, 130}), UiArt::Lock(130));
        GameObject* price = Node(lock, "Price", kBottom, {0, 18}, {250, 96});
        AddImage(price, UiArt::RoundedBox(250, 86, 43, P::kOrange, 10), {1, 1, 1, 1}, true);
        AddImage(Node(price, "Coin", {0, 0.5f}, {8, 4}, {70, 70}), UiArt::Coin(70));
        cell->priceText = Label(price, "Amount", "0", 48, P::kWhite, {1, 0.5f}, {-18, 5}, {150, 70}, false,
                                true, platform::TextAnchor::MiddleRight);
        auto* buy = price->AddComponent<platform::Button>();
        buy->onClick += Callback<>(cell, &ShopCell::BuySkin);
        price->AddComponent<PressScale>();
        cell->lockObj = lock;
        shop->cells.push_back(cell);
    }

    platform::Button* free = MakeButton(root, "FreeGold", kBottom, {0, 60}, {640, 160}, P::kGreen,
                                        UiArt::Video(120), "FREE GOLD", 70, true);
    AddImage(Node(free->gameObject(), "Coin", {1, 0.5f}, {-25, 5}, {96, 96}), UiArt::Coin(96));
    free->onClick += Callback<>(shop, &ShopController::GetGold);
    shop->AdGetGoldBtn = free;
    return screen;
}

void RegisterTemplates() {
    platform::Resources::RegisterTemplateFactory("Prefabs/Canvas/Canvas", BuildScreenCanvas);
    platform::Resources::RegisterTemplateFactory("Prefabs/Canvas/Main Camera", BuildWorldCanvasHolder);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/Main", BuildMain);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/Game", BuildGame);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/Score", BuildScore);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/Fail", BuildFail);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/SuccessNormal", BuildSuccessNormal);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/SuccessReward", BuildSuccessReward);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/NoADNotice", BuildNoAdNotice);
    platform::Resources::RegisterTemplateFactory("Prefabs/Ui/Shop", BuildShop);
}

// ---- the interface that is in the scene from the start ----

void BuildOverlay(const UiSettings& settings) {
    GameObject* root = GameObject::Create("UiOverlay");
    RectTransform::Of(root);
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->scaleMode = platform::Canvas::ScaleMode::Fit;
    canvas->sortingOrder = 10;  // above the screens
    GameObject* safe = Safe(root);

    // The game-centre buttons, hidden until the configuration says the game centre is on.
    // Components that read their fields when they wake are filled in while their objects are
    // inactive, and woken at the end.
    GameObject* buttons = Fill(safe, "GameCentre");
    buttons->SetActive(false);
    auto* btn = buttons->AddComponent<BtnController>();
    // The corner buttons belong to the main menu, under the HUD's level row.
    GameObject* corner = Fill(buttons, "Corner");
    auto* cornerShown = corner->AddComponent<ShownWithScreen>();
    cornerShown->screenTag = static_cast<int>(Tarvel2::Ui::UiTag::Main);
    cornerShown->hiddenByTag = static_cast<int>(Tarvel2::Ui::UiTag::Shop);
    platform::Button* home =
        RoundButton(corner, "Home", kTopLeft, {30, -220}, 130, P::kBlue, UiArt::Home(130));
    platform::Button* rewards =
        RoundButton(corner, "Rewards", kTopLeft, {30, -380}, 130, P::kPink, UiArt::Gift(130));
    home->gameObject()->SetActive(false);
    rewards->gameObject()->SetActive(false);
    btn->backToHomeBtn = home;
    btn->NewresultBtnRewardBtn = rewards;
    platform::Image* dim = Dim(buttons, 0.8f);
    btn->BlackGround = dim;

    GameObject* window = Panel(buttons, "RewardWindow", kCentre, {0, 0}, {860, 900});
    window->transform()->SetLocalScale(platform::Vec3(0));
    window->SetActive(false);
    auto* reward = window->AddComponent<NewresultReward>();
    reward->BlackGround = dim;
    MakeModal(window, window);
    btn->NewresultRewardGo = window;
    Label(window, "Title", "DAILY REWARD", 88, P::kPink, kTop, {0, -70}, {780, 130});
    AddImage(Node(window, "Gift", kCentre, {0, 90}, {300, 300}), UiArt::Gift(300));
    Label(window, "Text", "DAILY REWARD TEXT", 48, P::kInk, kCentre, {0, -140}, {760, 140}, true, false);
    MakeButton(window, "Claim", kBottom, {0, 90}, {560, 160}, P::kGreen, UiArt::Gift(120), "CLAIM", 70, true)
        ->onClick += Callback<>(reward, &NewresultReward::GetReward);
    RoundButton(window, "Close", kTopRight, {10, 10}, 110, P::kRed, UiArt::Close(110))->onClick +=
        Callback<>(reward, &NewresultReward::Back);

    GameObject* noticeA = Node(safe, "NoticeFrom", kTop, {0, 120}, {10, 10});
    GameObject* noticeB = Node(safe, "NoticeTo", kTop, {0, -300}, {10, 10});
    GameObject* noticeGo = Node(safe, "Notice", kTop, {0, 120}, {760, 150});
    AddImage(noticeGo, UiArt::RoundedBox(760, 150, 75, Vec4(0.1f, 0.12f, 0.3f, 1)));
    // The notice finds its text on the first child of its picture.
    GameObject* noticeLabel = Fill(noticeGo, "Text", 20);
    auto* noticeText = noticeLabel->AddComponent<platform::Text>("REWARD CLAIMED");
    noticeText->fontSize = 56;
    noticeText->resizeTextForBestFit = true;
    noticeText->resizeTextMaxSize = 56;
    noticeText->alignment = platform::TextAnchor::MiddleCenter;
    noticeText->raycastTarget = false;
    noticeText->font = UiResources::LoadFont("Font/wqy-microhei");
    noticeLabel->AddComponent<VantoGames::i18n::LangText>();
    auto* notice = noticeGo->AddComponent<Notice>();
    notice->posA = noticeA;
    notice->posB = noticeB;

    // The rating panel (the picture carries the component; its parent is the panel).
    // The panel holds a dim over the whole screen that takes every tap, then its card; both show
    // and hide with the panel's scale. It is a modal: a result panel under it waits hidden.
    GameObject* rate = Node(safe, "RatePanel", kCentre, {0, 0}, {860 + 48, 760 + 48});
    rate->SetActive(false);
    AddImage(Fill(rate, "Dim", -4000), UiArt::White(), {0, 0, 0, 0.5f}, true);
    GameObject* rateCard = Fill(rate, "Card");
    AddImage(rateCard, UiArt::RoundedBox(860, 760, 48, P::kPanel, 0, true), {1, 1, 1, 1}, true);
    MakeModal(rate, rateCard);
    rate->GetComponent<Modal>()->priority = 1;  // over the result panel it comes with
    Label(rate, "Title", "RATE TITLE", 80, P::kBlue, kTop, {0, -70}, {780, 120});
    Label(rate, "Text", "RATE TEXT", 48, P::kInk, kTop, {0, -200}, {780, 90}, true, false);
    GameObject* stars = Node(rate, "Stars", kCentre, {0, -20}, {700, 150});
    // The picture that fades in when the prompt shows: a warm pill behind the five stars.
    auto* starsImage =
        AddImage(stars, UiArt::RoundedBox(700, 150, 75, Vec4(1, 0.95f, 0.78f, 1)), {1, 1, 1, 0}, true);
    (void)starsImage;
    for (int i = 0; i < 5; ++i)
        AddImage(Node(stars, "Star", {0, 0.5f}, {i * 140.0f, 0}, {140, 140}), UiArt::Star(140, true));
    platform::Button* later =
        MakeButton(rate, "Later", kBottom, {0, 70}, {440, 140}, P::kWhite, nullptr, "LATER", 60);
    // The picture carries the rating component; the panel is its parent, hidden by scale.
    auto* rating = stars->AddComponent<RateUsController>();
    rating->backBtn = later;
    rating->storePageUrl = settings.storePageUrl;
    rate->SetActive(true);
    buttons->SetActive(true);

    // The loading bar: its first child is the panel it shows.
    GameObject* loadingRoot = Fill(root, "Loading");
    auto* loading = loadingRoot->AddComponent<LoadingController>();
    GameObject* panel = Fill(loadingRoot, "Panel");
    AddImage(panel, UiArt::White(), Vec4(0.45f, 0.72f, 1.0f, 1), true);
    AddImage(Node(panel, "Logo", kCentre, {0, 300}, {900, 420}), UiArt::LogoLatin());
    Label(panel, "Text", "LOADING", 60, P::kWhite, kCentre, {0, -230}, {700, 100});
    GameObject* barBg = Node(panel, "Bar", kCentre, {0, -360}, {720, 60});
    AddImage(barBg, UiArt::RoundedBox(720, 60, 30, Vec4(0.1f, 0.15f, 0.4f, 0.35f)));
    GameObject* fillGo = Node(barBg, "Fill", {0, 0.5f}, {0, 0}, {0, 60});
    AddImage(fillGo, UiArt::RoundedBox(720, 60, 30, P::kGold));
    loading->loadingBarRect = RectTransform::Of(fillGo);

    if (settings.developerAids) PlaceDeveloperAids(root);
}

}  // namespace

void RegisterUiContent() {
    RegisterFonts();
    RegisterPictures();
    RegisterTemplates();
    RewardHooks::Current().translate = [](const std::string& key) {
        return VantoGames::i18n::Lang::Instance().translate(key);
    };
}

void BuildUiOverlay() {
    BuildOverlay(UiSettings::Load());
}

// The catalogue names its skins' pictures ("Skins/Shop/<id>", "Skins/Reward/<id>",
// "Skins/Texture/<id>"); the ones it could not find are the screens' drawn pictures of those names.
static void FillSkinPictures() {
    GlobalParams* catalogue = GlobalParams::instance();
    if (!catalogue) return;
    for (SkinParams& skin : catalogue->skinParams) {
        const std::string id = std::to_string(skin.id);
        if (!skin.sprite) skin.sprite = UiResources::LoadSprite("Skins/Shop/" + id);
        if (!skin.rewardSprite) skin.rewardSprite = UiResources::LoadSprite("Skins/Reward/" + id);
        if (!skin.texture2D && skin.id > 0) skin.texture2D = UiResources::LoadTexture("Skins/Texture/" + id);
    }
}

void AddUiToScene() {
    FillSkinPictures();
    BuildUiOverlay();
}

// Every screen drawn in a real (offscreen) window, in English and in Chinese, portrait and
// landscape: each is written as a PNG next to the test build for looking at, and no label of a shown
// screen may overflow its box.
#include <fmt/format.h>

#include "ScreenFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "ui/BtnController.h"
#include "ui/FailMenu.h"
#include "ui/LoadingController.h"
#include "ui/MainMenu.h"
#include "ui/NewresultReward.h"
#include "ui/NoAdNotice.h"
#include "ui/RateUsController.h"
#include "ui/ShopController.h"
#include "ui/SuccessNormal.h"
#include "ui/SuccessReward.h"
#include "ui/UiGame.h"
#include "ui/UiScore.h"

using Tarvel2::Ui::UiTag;

namespace {

// One run of the gallery: the culture handed to the fixture and the window size in pixels, so a
// width above the height gives the landscape layout.
struct Case {
    const char* culture;
    int width, height;
    // GoogleTest finds this friend by argument lookup and prints a parameter as "en-US 720x1280"
    // instead of its raw bytes.
    friend void PrintTo(const Case& c, std::ostream* os) {
        *os << c.culture << ' ' << c.width << 'x' << c.height;
    }
};

class ScreenGalleryTest : public ScreenFixture, public ::testing::WithParamInterface<Case> {
protected:
    // GetParam is static and set before the test object is built, so the base initialiser may read
    // it. Passing false turns headless off, which also makes the base SetUp derive the engine
    // clock from the frame count, at 60 frames a second.
    ScreenGalleryTest() : ScreenFixture(GetParam().culture, false) {}

    void SetUp() override {
        // Must come first: it creates engine_, which the window, the draw mode and the camera
        // below depend on.
        ScreenFixture::SetUp();
        platform::WindowOptions wo;
        wo.width = GetParam().width;
        wo.height = GetParam().height;
        wo.hidden = true;
        ASSERT_TRUE(engine_->Service<platform::Window>().Open(wo));
        // Only the frames that are looked at are drawn: the screens settle in undrawn frames.
        engine_->SetDrawOnRequest(true);
        platform::GameObject* cam = platform::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<platform::Camera>();
        cam->transform()->SetPosition({0, 8, -12});
        cam->transform()->SetEulerAngles({30, 0, 0});
        Frames(2);  // the loading bar starts before the first frame; the configuration closes it
        if (auto* loading = LoadingController::Instance()) loading->CloseLoadingBar();
    }

    std::string Folder() {
        const std::string dir = fmt::format("{}/ui-gallery", PUSHRUN_BINARY_DIR);
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Runs settle - 1 undrawn frames, then requests a draw for one more and captures that one; the
    // default of 40 pictures the screen about 0.67 s on. `settle` must be at least 1. A failed
    // capture leaves only this function, so the test goes on to the next screen.
    void Shot(const std::string& name, int settle = 40) {
        Frames(settle - 1);
        engine_->RequestDraw();
        Frames(1);
        auto shot = platform::Graphics::Current()->CaptureScreen();
        ASSERT_NE(shot, nullptr);
        const Case c = GetParam();
        // Gives names such as "en-720x1280-01-Main.png". Two cultures with the same first two
        // letters and the same size would overwrite each other's pictures.
        const std::string path = fmt::format("{}/{}-{}x{}-{}.png", Folder(),
                                             std::string(c.culture).substr(0, 2), c.width, c.height, name);
        EXPECT_TRUE(platform::ImageConversion::WritePNG(path, *shot));
        // No shown label overflows its box.
        for (platform::Text* t : platform::FindObjectsOfType<platform::Text>()) {
            if (t->text().empty()) continue;
            EXPECT_TRUE(t->ComputeLayout().fits)
                << name << ": \"" << t->text() << "\" on " << t->gameObject()->name() << " overflows";
        }
    }
};

// The steps share one scene and one saved state, so their order matters: a screen left open can
// show up in later pictures.
TEST_P(ScreenGalleryTest, EveryScreenLooksFinished) {
    SetGold(1250);
    Data().SetCurrentLevel(7);
    UiGame* hud = UiGame::OpenUi();
    ASSERT_NE(hud, nullptr);
    hud->HideAll();
    MainMenu::OpenUi();
    Shot("01-Main");

    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::Main);
    hud->DisplayAll();
    hud->PassLevel();
    // These answers stay set for the rest of the test; with them the score label reads "12/40".
    Flow().levelScore = [] { return 12; };
    Flow().segmentTarget = [] { return 40; };
    Flow().scoreAnchor = [] { return std::optional<platform::Vec3>(platform::Vec3(0, 5, 8)); };
    UiScore::Instance()->DisplayText();
    hud->jumpLevelButton->SetActive(true);
    hud->SloganAnimation();
    Shot("02-Play", 20);
    hud->jumpLevelButton->SetActive(false);

    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::Game);
    FailMenu::OpenUi();
    // The decline button stays hidden for the first 0.9 s. Seventy frames are about 1.17 s, so it
    // is in the picture; the default 40 would miss it.
    Shot("03-Fail", 70);
    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::Fail);

    UiGame::OpenUi();
    SuccessNormal* success = SuccessNormal::OpenUi();
    // False shows the progress row; true would hide it.
    success->ProgressDisplayOrHide(false);
    Shot("04-SuccessNormal");
    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::SuccessNormal);

    SuccessReward* reward = SuccessReward::OpenUi();
    reward->UiDisplay(GlobalParams::instance()->GetLockSkin());
    Shot("05-SuccessReward");
    NoAdNotice::OpenNoAdNotice();
    Frames(14);
    Shot("06-NoAdNotice");
    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::SuccessReward);

    // Done before the shop opens, so that it has an owned and selected skin to draw beside the
    // locked ones.
    RoleData::Instance().SetSkinData(2, true);
    Data().CurrentSkin = 2;
    ShopController::OpenUi(nullptr);
    Shot("07-Shop");
    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::Shop);

    BtnController::Instance()->ShowBtn(true);
    BtnController::Instance()->OpenRewardWindow();
    Shot("08-RewardWindow");
    platform::GameObject* window = BtnController::Instance()->NewresultRewardGo.get();
    window->GetComponent<NewresultReward>()->Back();
    // Gives the reward window time to close before the rating panel is pictured.
    Frames(30);

    RateUsController::instance->Show();
    Shot("09-Rating");
    RateUsController::instance->Back();

    LoadingController::Instance()->ShowLoadingBar();
    // With the 40 frames of Shot this makes 70, about 1.17 s, a little past the second at which
    // the bar is half full.
    Frames(30);
    Shot("10-Loading");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenGalleryTest,
                         ::testing::Values(Case{"en-US", 720, 1280}, Case{"zh-CN", 720, 1280},
                                           Case{"en-US", 1280, 720}, Case{"zh-CN", 1280, 720}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "en-US" is cut to "en", as in "en_720x1280"; each name must also be
                             // unique.
                             return fmt::format("{}_{}x{}", std::string(info.param.culture).substr(0, 2),
                                                info.param.width, info.param.height);
                         });

}  // namespace

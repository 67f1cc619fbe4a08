// The screens driven through their real templates with the scripted pointer: taps on the real
// buttons and toggles, drags on the menu, and the ad answers a player would get.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ScreenFixture.h"
#include "content/GameSounds.h"
#include "audio/SoundManager.h"
#include "base/GlobalDelegate.h"
#include "platform/device/Device.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Mediation.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "platform/text/Json.h"
#include "player/PickerVibrate.h"
#include "services/ads/AdManager.h"
#include "services/config/GameConfig.h"
#include "services/config/GameConfigGroup.h"
#include "ui/BtnController.h"
#include "ui/FailMenu.h"
#include "ui/FpsDisplay.h"
#include "ui/LoadingController.h"
#include "ui/MainMenu.h"
#include "ui/NewresultReward.h"
#include "ui/NoAdNotice.h"
#include "ui/RateUsController.h"
#include "ui/UiModal.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"
#include "ui/SuccessNormal.h"
#include "ui/SuccessReward.h"
#include "ui/UiGame.h"
#include "ui/UiScore.h"
#include "ui/UiSettings.h"
#include "ui/shootCamera.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

class ScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        sound_ = CreateSoundManager();
        PickerVibrate::_limit = true;
        Frames(2);
        LoadingController::Instance()->CloseLoadingBar();
        hud_ = UiGame::OpenUi();
        menu_ = MainMenu::OpenUi();
        ASSERT_NE(hud_, nullptr);
        ASSERT_NE(menu_, nullptr);
        Frames(1);
    }
    void TearDown() override {
        platform::Clock::SetSource(nullptr);
        ScreenFixture::TearDown();
    }

    // The ad manager starts with the sample remote document's networks and its ads load.
    void AdsAvailable() {
        GameConfig config;
        ASSERT_NO_FATAL_FAILURE(ReadSampleConfig(config));
        VantoGames::ad::AdManager::Instance()->InitAd(config.adConfigs,
                                                      std::make_shared<const GameConfig>(config));
        Seconds(1.5f);
    }
    static platform::sdk::MediationAgent& Agent() { return platform::sdk::MediationAgent::Instance(); }
    bool ShowingAd(platform::sdk::AdOverlayKind kind) {
        return Agent().fullScreenAdShowing() && Agent().screen().overlay->kind == kind;
    }
    // Watches the rewarded video on screen to its end and closes it; the next one loads meanwhile.
    void WatchAd() {
        ASSERT_TRUE(ShowingAd(platform::sdk::AdOverlayKind::RewardedVideo));
        Seconds(1.2f);
        Agent().CloseAd();
        Seconds(1.2f);
    }
    void CloseInterstitial() {
        ASSERT_TRUE(ShowingAd(platform::sdk::AdOverlayKind::Interstitial));
        Agent().CloseAd();
        Seconds(1.2f);
    }

    SoundManager* sound_ = nullptr;
    UiGame* hud_ = nullptr;
    MainMenu* menu_ = nullptr;
};

TEST_F(ScreensTest, TogglesAreInvertedAndSwitchingVibrationOnVibratesOnce) {
    platform::GameObject* menu = Screen(UiTag::Main);
    platform::Toggle* vibrate = Find(menu, "Vibrate")->GetComponent<platform::Toggle>();
    EXPECT_FALSE(vibrate->isOn());  // vibration on: the toggle is off
    const auto before = platform::Device::vibrations().size();
    Tap(Find(menu, "Vibrate"));
    EXPECT_TRUE(vibrate->isOn());
    EXPECT_FALSE(Data().Vibrate);
    EXPECT_EQ(platform::Device::vibrations().size(), before);  // switched off: no vibration
    PickerVibrate::_limit = true;                              // the rate limit has passed
    Tap(Find(menu, "Vibrate"));
    EXPECT_TRUE(Data().Vibrate);
    EXPECT_EQ(platform::Device::vibrations().size(), before + 1);

    // The menu shows the saved setting each time it is opened by its opener.
    Data().Vibrate = false;
    MainMenu::OpenUi();
    EXPECT_TRUE(vibrate->isOn());

    Tap(Find(menu, "Sound"));
    EXPECT_FALSE(sound_->currentSoundOpen);
    EXPECT_EQ(sound_->effectsChannel()->volume(), 0.0f);
    EXPECT_EQ(sound_->musicChannel()->volume(), 0.0f);
    Tap(Find(menu, "Sound"));
    EXPECT_TRUE(sound_->currentSoundOpen);
    EXPECT_EQ(sound_->musicChannel()->volume(), 1.0f);
}

TEST_F(ScreensTest, ADragOnTheMenuStartsPlayUnlessTheRewardWindowIsOpen) {
    int starts = 0;
    Flow().startPlay = [&] { ++starts; };
    const int shots = sound_->effectsChannel()->oneShotCount();

    BtnController::Instance()->OpenRewardWindow();
    Drag({360, 700}, {500, 700});
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(sound_->effectsChannel()->oneShotCount(), shots);  // no bird either

    BtnController::Instance()->NewresultRewardGo->GetComponent<NewresultReward>()->Back();
    Frames(40);
    EXPECT_FALSE(BtnController::Instance()->Opening);
    Drag({360, 700}, {500, 700});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(sound_->effectsChannel()->oneShotCount(), shots + 1);
    // A tap is not a drag.
    input_->Tap({360, 700});
    Frames(3);
    EXPECT_EQ(starts, 1);
}

TEST_F(ScreensTest, GameCentreButtonsStayHiddenUntilShownAndShowOnlyOnTheMenu) {
    BtnController* buttons = BtnController::Instance();
    EXPECT_FALSE(buttons->backToHomeBtn->gameObject()->activeSelf());
    EXPECT_FALSE(buttons->NewresultBtnRewardBtn->gameObject()->activeSelf());
    buttons->ShowBtn(true);
    // Over the shop (or play) they would hide what matters there: they belong to the menu.
    auto shownScale = [&] { return buttons->backToHomeBtn->transform()->lossyScale().x; };
    ShopController::OpenUi(nullptr);
    Frames(2);
    EXPECT_EQ(shownScale(), 0);
    Tarvel2::Ui::UiManager::Instance()->CloseUi(UiTag::Shop);
    MainMenu::OpenUi();
    Frames(2);
    EXPECT_GT(shownScale(), 0);
    Tap(buttons->NewresultBtnRewardBtn->gameObject());
    EXPECT_TRUE(buttons->Opening);
    Frames(30);
    EXPECT_NEAR(buttons->BlackGround->alpha(), 0.8f, 1e-3);
    EXPECT_NEAR(buttons->NewresultRewardGo->transform()->localScale().x, 1.0f, 1e-3);
}

TEST_F(ScreensTest, StarsLightInOrderAndStartOverAfterAReset) {
    hud_->ResetLevel();
    auto lit = [&] {
        std::string s;
        for (auto& star : hud_->levelIcons) s += star->activeSelf() ? '*' : '.';
        return s;
    };
    EXPECT_EQ(lit(), "...");
    hud_->PassLevel();
    EXPECT_EQ(lit(), "*..");
    hud_->PassLevel();
    EXPECT_EQ(lit(), "**.");
    hud_->SetAllStar(true);
    EXPECT_EQ(lit(), "***");
    hud_->ResetLevel();
    hud_->PassLevel();
    EXPECT_EQ(lit(), "*..");

    SetGold(321);
    Data().SetCurrentLevel(9);
    hud_->DisplayAll();
    EXPECT_EQ(hud_->scoreText->text(), "321");
    EXPECT_EQ(hud_->currentLevel->text(), "9");
    EXPECT_EQ(hud_->nextLevel->text(), "10");
}

TEST_F(ScreensTest, ScoreLabelReadsScoreOverTargetOrScoreAlone) {
    int score = 0, target = 35;
    Flow().levelScore = [&] { return score; };
    Flow().segmentTarget = [&] { return target; };
    UiScore::Instance()->DisplayText();
    EXPECT_EQ(UiScore::Instance()->score->text(), "0/35");
    score = 12;
    target = 40;
    UiScore::Instance()->DisplayText();
    EXPECT_EQ(UiScore::Instance()->score->text(), "12/40");
    target = 0;  // a reward segment
    UiScore::Instance()->DisplayText();
    EXPECT_EQ(UiScore::Instance()->score->text(), "12");

    // The label follows the current goal at each physics step.
    Flow().scoreAnchor = [] { return std::optional<platform::Vec3>(platform::Vec3(1, 5, 30)); };
    Frames(3);
    const platform::Vec3 at = UiScore::Instance()->transform()->position();
    EXPECT_NEAR(at.y, 2.0f, 1e-3);
    EXPECT_NEAR(at.z, 30.0f, 1e-3);
    UiScore::CloseUi();
    EXPECT_FALSE(Screen(UiTag::Score)->activeSelf());
}

TEST_F(ScreensTest, FailScreenDeclineShowsLateAndRestartsBehindAnInterstitial) {
    AdsAvailable();
    FailMenu* fail = FailMenu::OpenUi();
    std::string calls;
    fail->reviveWithOutAd += platform::Callback<>(&calls, [&] { calls += "revive;"; });
    fail->reviveWithAd += platform::Callback<>(&calls, [&] { calls += "reviveInLevel;"; });
    fail->onClose += platform::Callback<>(&calls, [&] { calls += "close;"; });
    platform::GameObject* decline = fail->NoThanksBtn->gameObject();
    Seconds(0.8f);
    EXPECT_FALSE(decline->activeSelf());  // not pressable during the first 0.9 s
    Seconds(0.2f);
    ASSERT_TRUE(decline->activeSelf());
    Tap(decline);
    EXPECT_EQ(calls, "revive;close;");  // at once: the screen does not wait for the interstitial
    EXPECT_FALSE(Screen(UiTag::Fail)->activeSelf());
    CloseInterstitial();

    // Shown again: the decline button waits again; the rewarded revive takes the other path.
    calls.clear();
    FailMenu::OpenUi();
    Frames(2);
    EXPECT_FALSE(decline->activeSelf());
    Tap(Find(Screen(UiTag::Fail), "Revive"));
    EXPECT_EQ(calls, "");
    WatchAd();
    EXPECT_EQ(calls, "reviveInLevel;close;");
}

TEST_F(ScreensTest, RewardedRequestsWithoutAnAdShowOneNoticeThatStartsOver) {
    platform::LogCapture log;
    FailMenu* fail = FailMenu::OpenUi();
    bool revived = false;
    fail->reviveWithAd += platform::Callback<>(&revived, [&] { revived = true; });
    Tap(Find(Screen(UiTag::Fail), "Revive"));
    EXPECT_FALSE(revived);
    EXPECT_TRUE(Screen(UiTag::Fail)->activeSelf());  // the player can choose again
    NoAdNotice* notice = Screen(UiTag::NoAdNotice)->GetComponent<NoAdNotice>();
    ASSERT_TRUE(notice->c);
    EXPECT_EQ(log.Count("我们不打广告 :-D "), 1);
    Seconds(0.3f);
    EXPECT_GT(notice->adText->alpha(), 0.5f);
    Tap(Find(Screen(UiTag::Fail), "Revive"));  // asked again while it shows: the fade starts over
    EXPECT_LT(notice->c->currentTime, 0.1f);
    Seconds(0.35f);
    EXPECT_TRUE(Screen(UiTag::NoAdNotice)->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(Screen(UiTag::NoAdNotice)->activeSelf());
    EXPECT_FALSE(notice->c);
    // The notice is drawn above the other screens.
    auto& siblings = Screen(UiTag::NoAdNotice)->transform()->parent()->children();
    EXPECT_EQ(siblings.back(), Screen(UiTag::NoAdNotice)->transform());
}

TEST_F(ScreensTest, SuccessProgressTextsAndFills) {
    struct Row {
        int level;
        const char* text;
        float fill;
    };
    for (const Row& r :
         {Row{1, "1/3", 0.334f}, Row{2, "2/3", 0.668f}, Row{4, "1/3", 0.334f}, Row{5, "2/3", 0.668f}}) {
        Data().SetCurrentLevel(r.level);
        SuccessNormal* s = SuccessNormal::OpenUi();
        s->ProgressDisplayOrHide(false);
        EXPECT_TRUE(s->progressObj->activeSelf());
        EXPECT_EQ(s->textProgress->text(), r.text) << "level " << r.level;
        EXPECT_NEAR(s->rewardProgress->fillAmount(), r.fill, 1e-4) << "level " << r.level;
        EXPECT_EQ(s->titleText->text(), "Level " + std::to_string(r.level) + " complete!");
        s->ProgressDisplayOrHide(true);
        EXPECT_FALSE(s->progressObj->activeSelf());
    }
}

TEST_F(ScreensTest, SuccessTapContinuesOnceBehindAnInterstitial) {
    AdsAvailable();
    Data().SetCurrentLevel(7);
    SuccessNormal* s = SuccessNormal::OpenUi();
    int closes = 0;
    s->onClose += platform::Callback<>(&closes, [&] { ++closes; });
    s->OnPointerClick({});
    EXPECT_TRUE(ShowingAd(platform::sdk::AdOverlayKind::Interstitial));
    s->OnPointerClick({});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(Screen(UiTag::SuccessNormal)->activeSelf());
}

TEST_F(ScreensTest, RewardScreenGrantsTheSkinForAnAdAndDeclinesOnce) {
    SuccessReward* reward = SuccessReward::OpenUi();
    auto offer = GlobalParams::instance()->GetLockSkin();
    ASSERT_TRUE(offer);
    reward->UiDisplay(offer);
    EXPECT_EQ(reward->itemMessage->text(), "New skin!");
    ASSERT_TRUE(reward->itemImage->sprite);
    int continues = 0;
    reward->continuePlay += platform::Callback<>(&continues, [&] { ++continues; });

    AdsAvailable();
    Tap(Find(Screen(UiTag::SuccessReward), "GetIt"));
    WatchAd();
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(Screen(UiTag::SuccessReward)->activeSelf());
    int owned = 0;
    for (int id = 1; id < UiArt::kSkinCount; ++id) owned += RoleData::Instance().GetSkinData(id);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(Data().CurrentSkin, 0);  // won, shown on the board, but not the saved selection

    // continuePlay is left set on the ad path; the decline path runs it once and clears it.
    SuccessReward::OpenUi();
    Tap(Find(Screen(UiTag::SuccessReward), "NoThanks"));
    EXPECT_EQ(continues, 2);
    CloseInterstitial();
    reward->ContinuePlayGame();
    EXPECT_EQ(continues, 2);
}

TEST_F(ScreensTest, TheRatingPromptHidesTheRewardPanelUntilItClosesAndTakesEveryTap) {
    SuccessReward::OpenUi();
    Frames(30);
    platform::GameObject* reward = Screen(UiTag::SuccessReward);
    auto inView = [] {
        int n = 0;
        for (const Modal* m : Modal::All()) n += m->inView() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inView(), 1);
    const platform::Vec2 decline = ScreenPoint(Find(reward, "NoThanks"));
    RateUsController::instance->Show();
    Frames(2);
    EXPECT_EQ(inView(), 1);
    EXPECT_EQ(reward->transform()->localScale().x, 0) << "the reward panel shows through the prompt";
    // A tap where the reward's decline button was lands on the prompt's dim, not on the button.
    int continues = 0;
    reward->GetComponent<SuccessReward>()->continuePlay +=
        platform::Callback<>(&continues, [&] { ++continues; });
    input_->Tap(decline);
    Frames(3);
    EXPECT_EQ(continues, 0);
    EXPECT_TRUE(reward->activeSelf());
    Tap(Find(RateUsController::instance->transform()->parent()->gameObject(), "Later"));
    Frames(2);
    EXPECT_EQ(inView(), 1);
    EXPECT_EQ(reward->transform()->localScale().x, 1) << "the reward panel does not come back";
}

TEST_F(ScreensTest, ShopAllowanceRestsADayAfterFiveAds) {
    std::int64_t now = platform::LocalDateTime{2026, 12, 24, 10, 0, 0}.WallClockMs();
    platform::Clock::SetSource([&] { return now; });
    AdsAvailable();
    SetGold(0);
    int closed = 0;
    ShopController* shop = ShopController::OpenUi([&] { ++closed; });
    ASSERT_NE(shop, nullptr);
    platform::GameObject* free = shop->AdGetGoldBtn->gameObject();
    EXPECT_TRUE(free->activeSelf());  // first visit ever
    EXPECT_EQ(shop->count(), 5);

    for (int i = 0; i < 3; ++i) {
        Tap(free);
        WatchAd();
    }
    EXPECT_EQ(Data().Gold(), 3000);
    EXPECT_EQ(shop->gold->text(), "3000");
    Tap(Find(Screen(UiTag::Shop), "Close"));
    EXPECT_EQ(closed, 1);
    ShopController::OpenUi(nullptr);
    EXPECT_EQ(shop->count(), 5);  // a new visit allows five again

    for (int i = 0; i < 5; ++i) {
        Tap(free);
        WatchAd();
    }
    EXPECT_EQ(Data().Gold(), 8000);
    EXPECT_FALSE(free->activeSelf());
    EXPECT_EQ(platform::PlayerPrefs::GetInt("LookShopAdCount"), 0);

    // The stored settings were written out at once.
    platform::PlayerPrefsStore reread(platform::PlayerPrefs::Store().path());
    EXPECT_EQ(reread.GetInt("LookShopAdCount", 5), 0);
    EXPECT_FALSE(reread.GetString("LastBuyByShopGetSkin").empty());

    shop->CloseUi();
    now += 23LL * 3600 * 1000;
    ShopController::OpenUi(nullptr);
    EXPECT_FALSE(free->activeSelf());  // still resting
    shop->CloseUi();
    now += 2LL * 3600 * 1000;
    ShopController::OpenUi(nullptr);
    EXPECT_TRUE(free->activeSelf());
    EXPECT_EQ(shop->count(), 5);
}

TEST_F(ScreensTest, ShopReadsADateWrittenInAnotherCultureOrTreatsItAsLongAgo) {
    std::int64_t now = platform::LocalDateTime{2026, 12, 24, 10, 0, 0}.WallClockMs();
    platform::Clock::SetSource([&] { return now; });
    // Written an hour ago by a Chinese device: the allowance still rests in an English run.
    platform::PlayerPrefs::SetString("LastBuyByShopGetSkin", "2026/12/24 9:00:00");
    ShopController* shop = ShopController::OpenUi(nullptr);
    EXPECT_FALSE(shop->AdGetGoldBtn->gameObject()->activeSelf());
    shop->CloseUi();
    platform::LogCapture log;
    platform::PlayerPrefs::SetString("LastBuyByShopGetSkin", "not a date");
    ShopController::OpenUi(nullptr);
    EXPECT_TRUE(shop->AdGetGoldBtn->gameObject()->activeSelf());
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "cannot be read"), 1);
}

TEST_F(ScreensTest, BuyingWithExactlyEnoughGoldUnlocksWithoutSelecting) {
    ShopController* shop = ShopController::OpenUi(nullptr);
    ShopCell* cell = shop->cells[3].get();
    ASSERT_EQ(cell->skinId(), 3);
    EXPECT_EQ(cell->priceText->text(), std::to_string(UiArt::SkinPrice(3)));
    EXPECT_TRUE(cell->lockObj->activeSelf());

    platform::LogCapture log;
    SetGold(UiArt::SkinPrice(3) - 1);
    Tap(Find(cell->gameObject(), "Price"));
    EXPECT_EQ(log.Count("钱不够"), 1);
    EXPECT_FALSE(RoleData::Instance().GetSkinData(3));
    EXPECT_EQ(Data().Gold(), UiArt::SkinPrice(3) - 1);  // nothing taken

    SetGold(UiArt::SkinPrice(3));
    Tap(Find(cell->gameObject(), "Price"));
    EXPECT_EQ(Data().Gold(), 0);
    EXPECT_TRUE(RoleData::Instance().GetSkinData(3));
    EXPECT_FALSE(cell->lockObj->activeSelf());
    EXPECT_EQ(shop->gold->text(), "0");
    EXPECT_EQ(Data().CurrentSkin, 0);

    // Selecting is a tap on the owned cell; a locked one cannot be selected.
    Tap(cell->gameObject());
    EXPECT_EQ(Data().CurrentSkin, 3);
    EXPECT_TRUE(cell->selectedObj->activeSelf());
    EXPECT_FALSE(shop->cells[0]->selectedObj->activeSelf());
    shop->cells[5]->ChangePickerTexture();
    EXPECT_EQ(Data().CurrentSkin, 3);

    // A catalogue with fewer skins than cells leaves the spare cells out.
    GlobalParams::instance()->skinParams.pop_back();
    shop->CloseUi();
    ShopController::OpenUi(nullptr);
    EXPECT_FALSE(shop->cells.back()->gameObject()->activeSelf());
    EXPECT_TRUE(shop->cells[0]->gameObject()->activeSelf());
}

// A skin whose id the record cannot hold is not bought, so its price is not kept either.
TEST_F(ScreensTest, ASkinTheRecordCannotOwnCostsNothing) {
    ShopController* shop = ShopController::OpenUi(nullptr);
    ShopCell* cell = shop->cells[1].get();
    SkinParams beyond;
    beyond.id = RoleDataContainer::kMaxFlags;
    beyond.price = 40;
    cell->InfoDisplay(beyond);
    SetGold(100);
    RoleData::Instance().wallet().RecordReviveTotal();
    platform::LogCapture log;
    Tap(Find(cell->gameObject(), "Price"));
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "given back"), 1);
    EXPECT_EQ(Data().Gold(), 100);
    EXPECT_EQ(RoleData::Instance().wallet().ReviveTotal(), 100);
}

TEST_F(ScreensTest, OpeningTheShopFromTheMenuAndComingBack) {
    int pauses = 0, resumes = 0;
    GlobalDelegate::IntoPause() += platform::Callback<>(&pauses, [&] { ++pauses; });
    GlobalDelegate::OutPause() += platform::Callback<>(&resumes, [&] { ++resumes; });
    hud_->HideAll();
    Tap(Find(Screen(UiTag::Main), "Shop"));
    EXPECT_FALSE(Screen(UiTag::Main)->activeSelf());
    EXPECT_FALSE(Screen(UiTag::Game)->activeSelf());
    EXPECT_TRUE(Screen(UiTag::Shop)->activeSelf());
    EXPECT_EQ(pauses, 1);
    Data().Vibrate = false;  // not shown again on the way back
    Tap(Find(Screen(UiTag::Shop), "Close"));
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(Screen(UiTag::Main)->activeSelf());
    EXPECT_TRUE(Screen(UiTag::Game)->activeSelf());
    EXPECT_TRUE(hud_->hides[0]->activeSelf());
    EXPECT_FALSE(Find(Screen(UiTag::Main), "Vibrate")->GetComponent<platform::Toggle>()->isOn());
}

TEST_F(ScreensTest, SkipLevelFreezesTimeOnlyWhileTheAdRuns) {
    int skips = 0;
    Flow().jumpToNextLevel = [&] { ++skips; };
    UiManager::Instance()->CloseUi(UiTag::Main);  // in play
    hud_->jumpLevelButton->SetActive(true);

    // No ad: the notice, time untouched, no skip.
    Tap(hud_->jumpLevelButton.get());
    EXPECT_EQ(skips, 0);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Screen(UiTag::NoAdNotice)->activeSelf());

    // An ad closed before its end (no reward callback): time comes back once it is gone.
    AdsAvailable();
    Tap(hud_->jumpLevelButton.get());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    Seconds(0.3f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);  // frozen while it plays
    Agent().CloseAd();
    Seconds(0.2f);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);  // the game never stays frozen
    EXPECT_EQ(skips, 0);
    EXPECT_TRUE(hud_->jumpLevelButton->activeSelf());

    // Watched to the end: normal time, the button goes and the segment is skipped.
    Seconds(1.0f);
    Tap(hud_->jumpLevelButton.get());
    WatchAd();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(hud_->jumpLevelButton->activeSelf());
}

TEST_F(ScreensTest, LoadingBarIsHalfFullAfterOneSecond) {
    LoadingController* loading = LoadingController::Instance();
    loading->ShowLoadingBar();
    Seconds(1.0f);
    EXPECT_NEAR(loading->loadingBarRect->rect().width, loading->BarFull() * 0.5f, loading->BarFull() * 0.03f);
    Seconds(1.5f);
    EXPECT_GE(loading->loadingBarRect->rect().width, loading->BarFull());
    EXPECT_FALSE(loading->loading.IsRunning());
    loading->CloseLoadingBar();
    EXPECT_FALSE(loading->transform()->GetChild(0)->gameObject()->activeSelf());
}

}  // namespace

namespace {

TEST_F(ScreensTest, DeveloperAidsAndRatingPanel) {
    // The frame-rate readout: at a steady 60 frames a second it reads 59 or 60, twice a second.
    platform::GameObject* label = platform::GameObject::Create("Fps");
    auto* text = label->AddComponent<platform::Text>("");
    auto* fps = label->AddComponent<FpsDisplay>();
    Frames(32);  // the first reading counts the frame the readout started in
    ASSERT_FALSE(text->text().empty());
    const float first = fps->fps;
    Frames(10);
    EXPECT_EQ(fps->fps, first);  // not refreshed within half a second
    Frames(21);
    EXPECT_TRUE(text->text() ==
                    "FPS\xEF\xBC\x9A"
                    "59" ||
                text->text() ==
                    "FPS\xEF\xBC\x9A"
                    "60")
        << text->text();

    // The rating panel: hidden at creation, a tap on its picture opens the store page and hides it.
    RateUsController* rate = RateUsController::instance.get();
    ASSERT_NE(rate, nullptr);
    platform::Transform* panel = rate->transform()->parent();
    EXPECT_EQ(panel->localScale().x, 0.0f);
    rate->Show();
    Frames(40);
    EXPECT_NEAR(rate->rateUsImage->alpha(), 1.0f, 1e-3);
    const auto opened = platform::Device::openedUrls().size();
    Tap(rate->gameObject());
    ASSERT_EQ(platform::Device::openedUrls().size(), opened + 1);
    EXPECT_EQ(platform::Device::openedUrls().back().url, UiSettings::Load().storePageUrl);
    EXPECT_EQ(panel->localScale().x, 0.0f);

    // The screenshot tool's D key stays on the last material once the list is used up.
    platform::GameObject* tool = platform::GameObject::Create("Shoot");
    auto* renderer = tool->AddComponent<platform::MeshRenderer>();
    auto* shoot = tool->AddComponent<shootCamera>();
    shoot->cPreFabs = renderer;
    shoot->CarPreFabs = {std::make_shared<platform::Material>(), std::make_shared<platform::Material>()};
    for (int i = 0; i < 3; ++i) {
        input_->PressKey("D");
        Frames(1);
    }
    EXPECT_EQ(shoot->count, 3);
    EXPECT_EQ(renderer->sharedMaterial(), shoot->CarPreFabs[1]);
}

}  // namespace

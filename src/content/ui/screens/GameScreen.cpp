// The in-game screen: the level row with its stars, the gold, the slogan and the skip button.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/UiGame.h"
#include "ui/UiMotion.h"

using namespace UiBuild;
using platform::Callback;
namespace P = UiArt::Palette;

GameObject* BuildGame(const std::string& path, const std::string& name) {
    GameObject* screen = ScreenRoot(path, name);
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

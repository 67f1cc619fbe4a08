/*
 * Tests the screen manager against a fresh engine in each case, with screens made from templates
 * that the test itself registers. A tag is looked up in the UiConfig table, which gives a template
 * path and a canvas path; OpenUi makes the screen under that canvas, and later calls find the same
 * object again. Templates have to be registered before the OpenUi call that needs them, while the
 * table is filled by creating the manager. The captured log is part of the result, since a
 * repeated table load and a missing template show up there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "ui/UiConfig.h"
#include "ui/UiManager.h"

using namespace platform;
using Tarvel2::Ui::UiConfig;
using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

struct UiManagerTest : ::testing::Test {
    // Declared before the engine, so it is built first and destroyed last and is in place while
    // the engine starts and stops.
    LogCapture log;
    Engine engine;

    // A screen template named like its path's last part.
    static void Screen(const std::string& name) { Resources::CreateTemplate("Prefabs/Ui/" + name, name); }
    // The canvas templates the game's content provides.
    static void CanvasTemplates() {
        Resources::CreateTemplate("Prefabs/Canvas/Canvas", "Canvas");
        GameObject* camera = Resources::CreateTemplate("Prefabs/Canvas/Main Camera", "Main Camera");
        // A child of the camera template, so that a copy of the camera matches the table's path
        // "Main Camera/WorldCanvas".
        GameObject::Create("WorldCanvas", camera->transform());
    }
};

TEST_F(UiManagerTest, TheTableHoldsEveryTagWithItsTemplateAndCanvas) {
    UiManager::Instance();
    struct Row {
        UiTag tag;
        const char* templatePath;
        const char* canvasPath;
    };
    const std::vector<Row> rows = {
        {UiTag::Main, "Prefabs/Ui/Main", "Canvas"},
        {UiTag::Game, "Prefabs/Ui/Game", "Canvas"},
        {UiTag::Fail, "Prefabs/Ui/Fail", "Canvas"},
        {UiTag::Score, "Prefabs/Ui/Score", "Main Camera/WorldCanvas"},
        {UiTag::SuccessNormal, "Prefabs/Ui/SuccessNormal", "Main Camera/WorldCanvas"},
        {UiTag::SuccessReward, "Prefabs/Ui/SuccessReward", "Canvas"},
        {UiTag::Shop, "Prefabs/Ui/Shop", "Canvas"},
        {UiTag::NoAdNotice, "Prefabs/Ui/NoADNotice", "Canvas"},
    };
    for (const Row& row : rows) {
        auto param = UiConfig::GetData(row.tag);
        // Stops at a missing tag, because the next lines dereference the result.
        ASSERT_TRUE(param) << static_cast<int>(row.tag);
        EXPECT_EQ(param->TemplatePath, row.templatePath);
        EXPECT_EQ(param->CanvasPath, row.canvasPath);
    }
    // A later load (a new manager after Dispose) keeps the table and says so once per tag.
    log.Clear();
    UiManager::Instance()->Dispose();
    UiManager::Instance();
    // Eight rows give one warning each; the log was cleared before the second load, so earlier
    // warnings are not counted.
    EXPECT_EQ(log.Count(LogLevel::Warning, "It has existed"), 8);
    EXPECT_EQ(UiConfig::GetData(UiTag::NoAdNotice)->TemplatePath, "Prefabs/Ui/NoADNotice");
}

TEST_F(UiManagerTest, AScreenIsMadeOnceUnderItsCanvasAndThenOnlyShownAndHidden) {
    CanvasTemplates();
    Screen("Game");
    Screen("Shop");
    UiManager* ui = UiManager::Instance();
    EXPECT_EQ(ui->GetUi(UiTag::Game), nullptr);
    EXPECT_EQ(ui->CloseUi(UiTag::Game), nullptr);

    GameObject* game = ui->OpenUi(UiTag::Game);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->name(), "Game");
    EXPECT_TRUE(game->activeInHierarchy());
    EXPECT_EQ(game->transform()->parent()->gameObject()->name(), "Canvas");
    EXPECT_EQ(ui->OpenUi(UiTag::Game), game);

    GameObject* shop = ui->OpenUi(UiTag::Shop);
    shop->SetTag("changed");  // state the screen keeps while hidden
    EXPECT_EQ(ui->CloseUi(UiTag::Shop), shop);
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_EQ(ui->GetUi(UiTag::Shop), shop);  // found although hidden
    EXPECT_EQ(ui->OpenUi(UiTag::Shop), shop);
    EXPECT_TRUE(shop->activeSelf());
    // The same pointer and the kept tag show that nothing was rebuilt: a new copy reads
    // "Untagged", as the end of this test shows.
    EXPECT_EQ(shop->tag(), "changed");
    // Both screens share the one canvas made from the template.
    EXPECT_EQ(shop->transform()->parent(), game->transform()->parent());
    int canvases = 0;
    // Each comparison adds 0 or 1. A spare canvas with no screen on it would pass the parent check
    // above but not this count.
    for (GameObject* root : engine.RootObjects()) canvases += root->name() == "Canvas";
    EXPECT_EQ(canvases, 1);

    ui->DeleteUi(UiTag::Shop);
    // One frame runs before the lookup, so the check holds whether the object goes at once or at
    // the end of the frame.
    engine.RunFrame();
    EXPECT_EQ(ui->GetUi(UiTag::Shop), nullptr);
    GameObject* again = ui->OpenUi(UiTag::Shop);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tag(), "Untagged");
}

TEST_F(UiManagerTest, ACanvasInTheSceneIsUsedAndAWorldCanvasComesFromTheCameraTemplate) {
    CanvasTemplates();
    Screen("Main");
    Screen("Score");
    // The Canvas template is registered too, so the parent check tells reuse of this object from
    // making a copy.
    GameObject* sceneCanvas = GameObject::Create("Canvas");
    UiManager* ui = UiManager::Instance();
    EXPECT_EQ(ui->OpenUi(UiTag::Main)->transform()->parent(), sceneCanvas->transform());

    GameObject* score = ui->OpenUi(UiTag::Score);
    ASSERT_NE(score, nullptr);
    Transform* canvas = score->transform()->parent();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject()->name(), "WorldCanvas");
    EXPECT_EQ(canvas->parent()->gameObject()->name(), "Main Camera");
    EXPECT_EQ(GameObject::Find("Main Camera/WorldCanvas"), canvas->gameObject());
}

TEST_F(UiManagerTest, MissingTemplatesAreLoggedAndTheGameRunsOn) {
    UiManager* ui = UiManager::Instance();
    EXPECT_EQ(ui->OpenUi(UiTag::Fail), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Ui/Fail"));
    // A screen whose canvas cannot be made is still made, at the scene root.
    Screen("Fail");
    // The same manager succeeds once the template exists, so the failed attempt above must not be
    // remembered as a result.
    GameObject* fail = ui->OpenUi(UiTag::Fail);
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Contains("no canvas 'Canvas'"));
}

TEST_F(UiManagerTest, QueuedCallbacksRunInTheirOrder) {
    UiManager* ui = UiManager::Instance();
    std::vector<int> order;
    ui->Enqueue([&] { order.push_back(1); });
    ui->Enqueue(nullptr);
    ui->Enqueue([&] { order.push_back(3); });
    for (int i = 0; i < 4; ++i) ui->Dequeue();  // the last one finds the queue empty
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

}  // namespace

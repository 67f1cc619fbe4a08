// A graphic builds its shapes again only when something they depend on changed, and what it draws
// from its kept shapes is what a fresh build gives.
#include <functional>

#include "UiTestScene.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprite.h"

using namespace platform;
using platform::test::UiTest;

namespace {

// Puts one image, one fixed-size text and one best-fit text under a panel on a canvas. The tests
// change one thing at a time, run frames and read each graphic's meshBuilds counter, then compare
// the drawn geometry with a rebuild made outside the kept shapes.
class RedrawTest : public UiTest {
protected:
    // The three graphics are created in the order image, label, fitted. Fresh walks them in that
    // same order, so a graphic added here has to be added there at the matching place.
    RedrawTest() {
        canvas = MakeCanvas();
        panel = MakeUi("Panel", canvas, {0, 200}, {600, 300});
        image = MakeUi("Icon", panel, {-200, 0}, {80, 80})->AddComponent<Image>();
        label = MakeUi("Label", panel, {60, 0}, {300, 60})->AddComponent<Text>("Score 1200");
        label->fontSize = 32;
        fitted = MakeUi("Fitted", panel, {60, -80}, {300, 60})->AddComponent<Text>("A best fit caption");
        fitted->resizeTextForBestFit = true;
    }

    // Each engine frame is followed by a draw list build, so a change made before the call has
    // reached the shapes and the counters when it returns.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrame();
            UiSystem::Get().BuildDrawListsInPlace();
        }
    }

    // The counters run on from the start of the test, so a single snapshot says little; the tests
    // compare two of them.
    struct Builds {
        std::uint64_t image, label, fitted;
    };
    // The braces fill the fields by position and all three have the same type, so a swapped order
    // would still compile and blame the wrong graphic.
    Builds Count() const { return {image->meshBuilds(), label->meshBuilds(), fitted->meshBuilds()}; }

    // The canvas's geometry as built from scratch by every graphic, in draw order.
    UiDrawList Fresh() {
        UiDrawList list;
        UiMeshBuilder builder(list);
        // Scale and pixels per unit are read from the canvas at each call, so a rebuild after a
        // screen size change uses the new values.
        const Canvas* c = canvas->GetComponent<Canvas>();
        UiDrawContext context;
        context.rasterScale = c->rasterScale();
        context.pixelsPerUnit = c->referencePixelsPerUnit;
        // The list type is spelled out because Image* and Text* have no common type to deduce. The
        // order decides where each graphic's vertices and batches land in the list.
        for (Graphic* g : std::initializer_list<Graphic*>{image, label, fitted}) {
            // Each graphic gets its own matrix before it adds vertices; otherwise it would be
            // placed with the previous graphic's transform.
            builder.SetMatrix(g->transform()->localToWorldMatrix());
            g->PopulateMesh(builder, context);
        }
        return list;
    }

    static void ExpectSameGeometry(const UiDrawList& drawn, const UiDrawList& fresh) {
        // The loops below index both lists by the size of the drawn one, so unequal sizes must
        // stop here. The assertion leaves this helper, not the test that called it.
        ASSERT_EQ(drawn.vertices.size(), fresh.vertices.size());
        ASSERT_EQ(drawn.batches.size(), fresh.batches.size());
        for (std::size_t i = 0; i < drawn.vertices.size(); ++i) {
            // Positions are compared without a tolerance: kept shapes must equal rebuilt ones
            // exactly.
            EXPECT_EQ(drawn.vertices[i].position, fresh.vertices[i].position) << "vertex " << i;
            EXPECT_EQ(drawn.vertices[i].uv, fresh.vertices[i].uv) << "vertex " << i;
            EXPECT_EQ(drawn.vertices[i].color, fresh.vertices[i].color) << "vertex " << i;
        }
        for (std::size_t i = 0; i < drawn.batches.size(); ++i) {
            EXPECT_EQ(drawn.batches[i].texture, fresh.batches[i].texture);
            EXPECT_EQ(drawn.batches[i].count, fresh.batches[i].count);
        }
    }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Image* image = nullptr;
    Text* label = nullptr;
    Text* fitted = nullptr;
};

}  // namespace

TEST_F(RedrawTest, AnUnchangedScreenBuildsNothingAndEachChangeRebuildsWhatItTouches) {
    Frames(3);
    // The first frames may build; what counts is that twenty more add nothing to this baseline.
    const Builds settled = Count();
    Frames(20);
    EXPECT_EQ(Count().image, settled.image);
    EXPECT_EQ(Count().label, settled.label);
    EXPECT_EQ(Count().fitted, settled.fitted);

    // The sprite is shared by two cases: one gives it to the image, and the next alters its
    // rectangle while the image shows it.
    auto sprite = UiSprite::Create(UiTexture::Solid(8, 8, {1, 1, 1, 1}));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool image, label, fitted;  // which graphics build again
    };
    // The changes add up, since nothing is undone between cases. The order matters: "sprite
    // rectangle" touches the image because "sprite" ran before it.
    const Case cases[] = {
        {"image colour",
         [&] {
             image->SetColor({1, 0, 0, 1});
         },
         true, false, false},
        {"image tint",
         [&] {
             image->SetTint({0.5f, 0.5f, 0.5f, 1});
         },
         true, false, false},
        {"image size",
         [&] {
             image->rectTransform()->SetSizeDelta({90, 70});
         },
         true, false, false},
        {"sprite", [&] { image->SetSprite(sprite); }, true, false, false},
        {"sprite rectangle",
         [&] {
             // The rectangle is written on the sprite itself with no call on the image, so the
             // image has to notice the difference on its own.
             sprite->rect = Rect{0, 0, 4, 8};
         },
         true, false, false},
        {"fill",
         [&] {
             // A plain field and a setter change together before the next frame, and the two must
             // cost one build, not two.
             image->type = Image::Type::Filled;
             image->SetFillAmount(0.4f);
         },
         true, false, false},
        {"text", [&] { label->SetText("Score 1300"); }, false, true, false},
        {"font size", [&] { label->fontSize = 28; }, false, true, false},
        {"alignment", [&] { fitted->alignment = TextAnchor::MiddleCenter; }, false, false, true},
        {"text alpha", [&] { fitted->SetAlpha(0.5f); }, false, false, true},
        {"label moved",
         [&] {
             // A move alone counts as a change, because the compared vertices already include the
             // graphic's transform.
             label->transform()->Translate({5, 0, 0});
         },
         false, true, false},
        {"parent moved",
         [&] {
             // Nothing is set on the children, yet all three must rebuild, since their world
             // positions follow the panel.
             panel->GetComponent<RectTransform>()->SetAnchoredPosition({10, 150});
         },
         true, true, true},
        {"parent scaled",
         [&] {
             panel->transform()->SetLocalScale({0.9f, 0.9f, 1});
         },
         true, true, true},
        // Children anchored at the parent's centre neither move nor change size.
        {"parent resized",
         [&] {
             panel->GetComponent<RectTransform>()->SetSizeDelta({500, 300});
         },
         false, false, false},
        {"screen size", [&] { Screen::SetSize(1080, 1920); }, true, true, true},
        {"marked dirty", [&] { label->SetVerticesDirty(); }, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Builds before = Count();
        c.change();
        Frames(1);
        const Builds after = Count();
        // Exactly one build is expected for a touched graphic, so both a missed change and a
        // double build fail.
        EXPECT_EQ(after.image - before.image, c.image ? 1u : 0u);
        EXPECT_EQ(after.label - before.label, c.label ? 1u : 0u);
        EXPECT_EQ(after.fitted - before.fitted, c.fitted ? 1u : 0u);
        // Fresh calls PopulateMesh directly between two counter readings, and the checks below
        // expect the counters unmoved by it.
        ExpectSameGeometry(UiSystem::Get().BuildDrawListsInPlace().front(), Fresh());
        // Idle frames after the change catch a graphic that goes on rebuilding once it has been
        // touched.
        Frames(5);
        EXPECT_EQ(Count().image, after.image);
        EXPECT_EQ(Count().label, after.label);
        EXPECT_EQ(Count().fitted, after.fitted);
    }
}

TEST_F(RedrawTest, HiddenAndShownAgainDrawsItsKeptShapesAndACloneBuildsItsOwn) {
    Frames(2);
    const Builds settled = Count();
    panel->SetActive(false);
    Frames(3);
    // The hidden canvas content leaves an empty list rather than no list, so front() still has
    // something to return.
    EXPECT_TRUE(UiSystem::Get().BuildDrawListsInPlace().front().vertices.empty());
    panel->SetActive(true);
    Frames(1);
    // Hiding and showing changes none of the inputs of the shapes, so the counters must stand
    // where they were before the panel went away.
    EXPECT_EQ(Count().image, settled.image);
    EXPECT_EQ(Count().label, settled.label);
    ExpectSameGeometry(UiSystem::Get().BuildDrawListsInPlace().front(), Fresh());

    const std::size_t before = UiSystem::Get().BuildDrawListsInPlace().front().vertices.size();
    GameObject* copy = Instantiate(panel, canvas->transform());
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    Frames(1);
    const UiDrawList& drawn = UiSystem::Get().BuildDrawListsInPlace().front();
    // The copy is drawn after the original, so its vertices start at index before, and vertices[0]
    // and vertices[before] are the same corner of the two icons. The panels stand at y 200 and
    // -300, which gives the 500 units.
    ASSERT_EQ(drawn.vertices.size(), 2 * before);
    // The copy's shapes sit 500 units below the original's.
    EXPECT_NEAR(drawn.vertices[0].position.y - drawn.vertices[before].position.y,
                500 * canvas->GetComponent<Canvas>()->scaleFactor(), 1e-3f);
    // The clone's counter must start from zero. Had it been copied from the original, which has
    // built at least once, one build of its own would make it 2 or more.
    EXPECT_EQ(copy->GetComponentInChildren<Image>()->meshBuilds(), 1u);
}

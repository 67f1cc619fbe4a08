// Draws a screen through the engine's render phase into an offscreen GL 3.3 context, reads the
// pixels back, writes them as a PNG and checks the colours where the elements stand.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// The sample positions in the tests are worked out for this size, with the centre at pixel (270,
// 480), so changing it means changing them too.
constexpr int kWidth = 540, kHeight = 960;  // half the reference resolution: 0.5 px per canvas unit

// Owns a hidden window with a GL context for each test, and offers Read and WritePng to get at the
// pixels of a finished frame. The engine itself is created by each test after SetUp, when the
// context is already current.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL applies these attributes when the window and context are created, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The world canvas test needs a depth buffer to hide the canvas behind nearer things.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        int w = 0, h = 0;
        // The drawable can have more pixels than the window has units on a high-density display,
        // so Screen takes the drawable's size.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        Screen::SetSize(w, h);
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The context goes before
    // its window, and SDL shuts down after both.
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        // The screen size is static and outlives the test, so it is set back for whatever runs
        // next in the process.
        Screen::SetSize(720, 1280);
    }

    struct Pixels {
        int w, h;
        std::vector<unsigned char> rgba;  // rows from the bottom, as GL reads them
        // Coordinates count from the bottom-left and must lie inside the picture. With w = 540,
        // At(5, 5) starts at byte (5 * 540 + 5) * 4 = 10820. Bytes become 0..1 so they can be
        // compared with the colours given to the elements.
        Vec4 At(int x, int y) const {
            const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
        }
        // Near-white pixels in a box (x0..x1, y0..y1 in pixels from the bottom-left).
        int Ink(int x0, int y0, int x1, int y1) const {
            // The right and top edges x1 and y1 are left out. All three channels must pass 0.75,
            // that is a byte of 192 or more, so the sky, green, orange and grey used here never
            // count as ink, and neither do faint edge pixels of letters.
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Vec4 c = At(x, y);
                    n += (c.r > 0.75f && c.g > 0.75f && c.b > 0.75f) ? 1 : 0;
                }
            return n;
        }
    };

    // Reads from the context made current in SetUp, so it has to follow RunFrame.
    Pixels Read() const {
        Pixels p{Screen::width(), Screen::height(), {}};
        p.rgba.resize(static_cast<std::size_t>(p.w) * p.h * 4);
        // Rows are stored without padding, which is what the index in At relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, p.w, p.h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    }

    static void WritePng(const Pixels& p, const std::string& path) {
        std::vector<unsigned char> flipped(p.rgba.size());
        const std::size_t row = static_cast<std::size_t>(p.w) * 4;
        // GL gives the bottom row first and PNG wants the top row first, so output row 0 takes
        // input row h - 1, which is 959 at this size.
        for (int y = 0; y < p.h; ++y)
            std::copy_n(&p.rgba[static_cast<std::size_t>(p.h - 1 - y) * row], row,
                        &flipped[static_cast<std::size_t>(y) * row]);
        // The writer returns 0 on failure. The assertion ends this helper alone, so the colour
        // checks in the test still run when the picture can't be written.
        ASSERT_NE(stbi_write_png(path.c_str(), p.w, p.h, 4, flipped.data(), static_cast<int>(row)), 0)
            << path;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Both anchors are the same point, so the size delta is the element's full size and pos is its
// offset from that point of the parent, by default the centre.
GameObject* Ui(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& s, Vec2 pos, Vec2 size,
            int fontSize) {
    auto* t = Ui(name, parent, pos, size)->AddComponent<Text>(s);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    // White is what Ink counts, so a label in another colour could go unseen by the checks.
    t->SetColor({1, 1, 1, 1});
    return t;
}

// The tolerance of 0.02 is about five steps of an 8-bit channel, enough to absorb rounding. Alpha
// is not compared.
void ExpectColour(Vec4 got, Vec4 want, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
}

}  // namespace

TEST_F(ScreenshotTest, StartScreenWithButtonLabelsAndBar) {
    Engine engine{EngineOptions{false}};
    const Vec4 sky(0.10f, 0.15f, 0.30f, 1);
    // Stands in for the 3D scene, which draws first.
    engine.AddHook(Phase::Render, [&] {
        // The hook keeps references to the test's locals, so they must stay alive as long as
        // frames run.
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Transform* root = canvas->transform();

    Label("Title", root, "Pushrun", {0, 650}, {1000, 220}, 150);
    Label("Chinese", root, "开始游戏", {0, 250}, {900, 200}, 110);

    const Vec4 green(0.20f, 0.75f, 0.30f, 1);
    GameObject* button = Ui("PlayButton", root, {0, -100}, {500, 180});
    button->AddComponent<Image>()->SetColor(green);
    button->AddComponent<Button>();
    // A child of the button, drawn over its image and filling the same rectangle.
    Label("Label", button->transform(), "PLAY", {0, 0}, {500, 180}, 90);

    const Vec4 grey(0.35f, 0.35f, 0.35f, 1), orange(1.0f, 0.60f, 0.10f, 1);
    GameObject* bar = Ui("Bar", root, {0, -500}, {800, 60});
    bar->AddComponent<Image>()->SetColor(grey);
    GameObject* fill = Ui("Fill", bar->transform(), {0, 0}, {0, 0});
    // Created with no size, the fill then stretches over the whole bar, from -400 to 400 units, so
    // half of it ends at x = 0.
    fill->GetComponent<RectTransform>()->Stretch();
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->SetColor(orange);
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->SetFillAmount(0.5f);

    engine.RunFrame();
    // Checked before the pixels are read, so a GL error raised while drawing is reported as such
    // and not as a wrong colour.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixels px = Read();
    WritePng(px, std::string(PUSHRUN_BINARY_DIR) + "/ui_screenshot.png");

    // Canvas (0, 0) is the screen centre (270, 480); one canvas unit is half a pixel.
    auto X = [](float cx) { return static_cast<int>(270 + cx * 0.5f); };
    // For example, the left bar sample (-390, -500) falls on pixel (270 - 195, 480 - 250) = (75,
    // 230).
    auto Y = [](float cy) { return static_cast<int>(480 + cy * 0.5f); };

    ExpectColour(px.At(5, 5), sky, "background");
    ExpectColour(px.At(X(-390), Y(-500)), orange, "bar, filled end");
    // The fill ends at pixel column 270; the samples at -10 and 10 units are columns 265 and 275,
    // five pixels to either side.
    ExpectColour(px.At(X(-10), Y(-500)), orange, "bar, just before half");
    ExpectColour(px.At(X(10), Y(-500)), grey, "bar, just after half");
    ExpectColour(px.At(X(390), Y(-500)), grey, "bar, empty end");
    // The button runs from -250 to 250 across and from -190 to -10 upwards. The samples at -240
    // and -260 straddle its left edge, and the one at -185 lies just inside its bottom edge, clear
    // of the letters.
    ExpectColour(px.At(X(-240), Y(-100)), green, "button edge");
    ExpectColour(px.At(X(0), Y(-100 - 85)), green, "button below its label");
    ExpectColour(px.At(X(-260), Y(-100)), sky, "just left of the button");

    // Letters: white ink inside each label, none in the gaps between them.
    EXPECT_GT(px.Ink(X(-250), Y(-190), X(250), Y(-10)), 300) << "button label";
    EXPECT_GT(px.Ink(X(-500), Y(540), X(500), Y(760)), 600) << "title";
    // Each of the four Chinese characters (about 55 px wide at 0.5 px per unit) has ink of its own.
    for (int i = 0; i < 4; ++i) {
        // Four characters of 110 units make 440, centred, so they start at -220, -110, 0 and 110.
        // Five units are cut from each side of a box so that a neighbour's strokes are not
        // counted.
        const float left = -220 + 110 * i;
        EXPECT_GT(px.Ink(X(left + 5), Y(150), X(left + 105), Y(350)), 150) << "Chinese character " << i;
    }
    // The title's rectangle starts at 540 and the Chinese label's ends at 350, so this band lies
    // between them with room to spare.
    EXPECT_EQ(px.Ink(X(-500), Y(400), X(500), Y(520)), 0) << "gap between the title and the Chinese label";
    EXPECT_EQ(px.Ink(X(-500), Y(-460), X(500), Y(-300)), 0) << "gap between the button and the bar";
}

TEST_F(ScreenshotTest, WorldCanvasDrawsInTheSceneBehindWhatIsNearer) {
    Engine engine{EngineOptions{false}};
    // The hook holds this by reference, so setting it between frames changes what the next frame
    // leaves in the depth buffer.
    float sceneDepth = 1;  // depth the stand-in scene leaves: 1 is far, 0 covers everything
    engine.AddHook(Phase::Render, [&] {
        glClearColor(0, 0, 0, 1);
        glClearDepth(sceneDepth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The clear depth is GL state that lasts, so it goes back to its default of 1 for any
        // later clear.
        glClearDepth(1);
    });
    // A camera at the origin looking along +z, +x to the right.
    UiSystem::Get().SetViewProjectionProvider([] {
        // The NO form gives depth from -1 to 1, as GL expects by default. The cast comes before
        // the division because 540 / 960 in integers is 0.
        return glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(kWidth) / kHeight, 0.1f,
                                     100.0f) *
               glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    });

    GameObject* world = GameObject::Create("WorldCanvas");
    world->AddComponent<Canvas>(RenderMode::WorldSpace);
    world->GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    world->transform()->SetPosition({0, 0, 10});
    // At this scale 400 by 200 units become 4 by 2 world units, which fit in the view: at distance
    // 10 it reaches about 3.2 units to each side.
    world->transform()->SetLocalScale(Vec3(0.01f));
    const Vec4 blue(0.1f, 0.3f, 0.9f, 1), red(0.9f, 0.1f, 0.1f, 1);
    GameObject* panel = Ui("Panel", world->transform(), {0, 0}, {400, 200});
    panel->AddComponent<Image>()->SetColor(blue);
    // It lies in the same plane as the blue panel and must still show over it, as the later
    // sibling. Its centre, -150 units, is x = -1.5 in the world, the point projected below.
    GameObject* left = Ui("Left", world->transform(), {-150, 0}, {100, 200});  // the canvas's left end
    left->AddComponent<Image>()->SetColor(red);

    GameObject* hud = GameObject::Create("Canvas");
    hud->AddComponent<Canvas>();
    // Anchored at the bottom-left corner, it covers 10 to 110 units, or pixels 5 to 55, so the
    // sample at (30, 30) is its middle.
    Ui("Corner", hud->transform(), {60, 60}, {100, 100}, {0, 0})
        ->AddComponent<Image>()
        ->SetColor({1, 1, 1, 1});

    engine.RunFrame();
    Pixels px = Read();
    WritePng(px, std::string(PUSHRUN_BINARY_DIR) + "/ui_world_canvas.png");
    const auto centre = UiSystem::Get().WorldToScreen(world->GetComponent<Canvas>(), {0, 0, 10});
    const auto leftEnd = UiSystem::Get().WorldToScreen(world->GetComponent<Canvas>(), {-1.5f, 0, 10});
    // Both projections are optional values and are dereferenced from here on.
    ASSERT_TRUE(centre && leftEnd);
    EXPECT_NEAR(centre->x, kWidth / 2.0f, 0.5f);
    // Shows that the picture is not mirrored: smaller x in the world is further left on the
    // screen.
    EXPECT_LT(leftEnd->x, centre->x);
    ExpectColour(px.At(static_cast<int>(centre->x), static_cast<int>(centre->y)), blue, "world panel");
    ExpectColour(px.At(static_cast<int>(leftEnd->x), static_cast<int>(leftEnd->y)), red, "its left end");
    ExpectColour(px.At(30, 30), {1, 1, 1, 1}, "screen canvas corner");

    // Something nearer than the canvas everywhere: the world canvas is hidden, the screen one is not.
    sceneDepth = 0;
    engine.RunFrame();
    // Camera and canvas have not moved since the first frame, so the projected points are still
    // the right places to sample.
    px = Read();
    ExpectColour(px.At(static_cast<int>(centre->x), static_cast<int>(centre->y)), {0, 0, 0, 1},
                 "hidden world panel");
    ExpectColour(px.At(30, 30), {1, 1, 1, 1}, "screen canvas corner over the scene");
}

// Headless: materials shared between renderers, own copies on request, clones, properties.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// gtest builds a new fixture for each test, so each body runs with an Engine of its own that is
// destroyed once the body has returned.
class MaterialTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{}};
};

TEST_F(MaterialTest, SharedMaterialRecoloursEveryRendererUntilOneAsksForItsOwn) {
    auto shared = Material::Create("Lit", Colors::red);
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, shared);
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, shared);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();

    shared->SetColor(Colors::blue);
    EXPECT_EQ(ra->sharedMaterial()->color(), Colors::blue);
    EXPECT_EQ(rb->sharedMaterial()->color(), Colors::blue);

    // b takes its own copy: it starts with the shared values and no longer follows them.
    const std::shared_ptr<Material> own = rb->material();
    // Comparing two shared_ptr compares addresses. This line shows that material() made a second
    // object, and the next that it took over the blue set a moment ago.
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->color(), Colors::blue);
    EXPECT_EQ(rb->material(), own) << "the own copy is made once";
    // Once the copy exists, sharedMaterial() returns it too. A colour set through either getter of
    // b therefore no longer reaches a, which still holds the first material.
    EXPECT_EQ(rb->sharedMaterial(), own);
    shared->SetColor(Colors::green);
    EXPECT_EQ(own->color(), Colors::blue);
    own->SetColor(Colors::white);
    EXPECT_EQ(ra->sharedMaterial()->color(), Colors::green);

    // Assigning a shared material again makes the next material() call copy again.
    rb->SetSharedMaterial(shared);
    // This has to be asked before material() is called, because that call makes the copy and would
    // turn the answer to true.
    EXPECT_FALSE(rb->hasOwnMaterial());
    EXPECT_NE(rb->material(), shared);
}

TEST_F(MaterialTest, CloneSharesTheOriginalsMaterialAndCopiesOnlyWhenAsked) {
    auto shared = Material::Create("Lit", Colors::red);
    GameObject* original = CreatePrimitive(PrimitiveType::Sphere, shared);
    auto own = original->GetComponent<MeshRenderer>()->material();  // the original's own instance

    GameObject* copy = Instantiate(original);
    auto* rc = copy->GetComponent<MeshRenderer>();
    // The order matters here as well: sharedMaterial() only reads, while the material() call
    // further down gives the clone its copy.
    EXPECT_EQ(rc->sharedMaterial(), own) << "the clone shares what the original held";
    EXPECT_FALSE(rc->hasOwnMaterial());
    auto cloneOwn = rc->material();
    EXPECT_NE(cloneOwn, own);
    cloneOwn->SetColor(Colors::yellow);
    EXPECT_EQ(own->color(), Colors::red);
    // The mesh stays shared with the built-in one.
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Builtin(PrimitiveType::Sphere));
}

TEST_F(MaterialTest, CopiedMaterialsAreIndependentInstancesOfTheBase) {
    auto base = Material::Create("Lit", Color32(30, 144, 255));
    base->SetFloat("_Glossiness", 0.25f);
    // The copy constructor takes over colour and float properties but gives the new object an id
    // of its own. Two copies of one base can then be changed without touching each other or the
    // base.
    auto ground = std::make_shared<Material>(*base);
    auto handrail = std::make_shared<Material>(*base);
    EXPECT_NE(ground->id(), handrail->id());
    EXPECT_EQ(ground->color(), base->color());
    EXPECT_FLOAT_EQ(handrail->GetFloat("_Glossiness"), 0.25f);
    ground->SetColor(Colors::black);
    EXPECT_EQ(handrail->color(), base->color());
}

TEST_F(MaterialTest, LightShaftPropertiesHaveDefaultsAndHandles) {
    auto m = Material::Create("LightShaft");
    // A property can be reached by name or by the number PropertyToID gives for it. The test sets
    // _Fade by number and reads it by name, then does the reverse for _YOffset, so both ways must
    // lead to the same stored value.
    const int fade = Shader::PropertyToID("_Fade");
    EXPECT_EQ(fade, Shader::PropertyToID("_Fade"));
    EXPECT_NE(fade, Shader::PropertyToID("_YOffset"));
    EXPECT_TRUE(m->HasProperty("_Fade"));
    EXPECT_TRUE(m->HasProperty("_YOffset"));
    EXPECT_FLOAT_EQ(m->GetFloat(fade), 1.0f);
    EXPECT_FLOAT_EQ(m->GetFloat("_YOffset"), 0.0f);
    m->SetFloat(fade, 0.5f);
    m->SetFloat("_YOffset", 0.75f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Fade"), 0.5f);
    EXPECT_FLOAT_EQ(m->GetFloat(Shader::PropertyToID("_YOffset")), 0.75f);
    EXPECT_FALSE(Material::Create("Lit")->HasProperty("_Fade"));
    // "_Color" is the main colour.
    m->SetColor("_Color", Colors::green);
    EXPECT_EQ(m->color(), Colors::green);
}

TEST_F(MaterialTest, UnknownShaderFallsBackToLitWithALogLine) {
    // The capture has to exist before Create runs, or the error line would be written unheard.
    LogCapture log;
    auto m = Material::Create("NoSuchShader");
    EXPECT_EQ(m->shader()->name(), "Lit");
    EXPECT_EQ(log.Count(LogLevel::Error, "NoSuchShader"), 1);
}

TEST_F(MaterialTest, RenderersKeepTheirDataHeadless) {
    GameObject* go = GameObject::Create("Sprite");
    auto tex = Texture2D::Create(64, 32, Colors::red);
    // The sprite is the left half of a 64x32 texture at 16 pixels to the unit: 32 / 16 gives 2
    // units each way, u ends at 32 / 64 = 0.5 and v at 32 / 32 = 1.
    auto* sr = go->AddComponent<SpriteRenderer>(Sprite::Create(tex, Rect{0, 0, 32, 32}, {0, 0}, 16));
    sr->color = Colors::yellow;
    // A sprite renderer starts with no material. The material() call on the next line makes one
    // with the Transparent shader, so the null check must come first.
    EXPECT_EQ(sr->sharedMaterial(), nullptr);
    EXPECT_EQ(sr->material()->shader()->name(), "Transparent");
    EXPECT_EQ(sr->sprite->size(), Vec2(2, 2));
    EXPECT_EQ(sr->sprite->uvRect(), Vec4(0, 0, 0.5f, 1));
    // Pivot at the bottom-left corner: the quad spans (0,0)-(2,2) in the object's space.
    const Bounds b = sr->bounds();
    EXPECT_NEAR(b.min().x, 0, 1e-5);
    EXPECT_NEAR(b.max().y, 2, 1e-5);
    EXPECT_TRUE(std::find(Renderer::All().begin(), Renderer::All().end(), sr) != Renderer::All().end());
    go->SetActive(false);
    // Deactivating the object takes its renderer out of the list at once; no frame is run in
    // between.
    EXPECT_TRUE(std::find(Renderer::All().begin(), Renderer::All().end(), sr) == Renderer::All().end());
}

}  // namespace

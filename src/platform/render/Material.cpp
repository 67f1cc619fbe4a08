/*
 * Holds the surface settings a draw uses: a shader, a main colour, a main texture and small lists
 * of extra floats and colours. Property names become integer ids through one process-wide table,
 * and the lists are searched by id. A float not set on the material falls back to its shader's
 * default, then to 0. Shaders are a fixed set built on first lookup and shared by pointer, while
 * each material, copies included, takes its own id from an atomic counter.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/engine/Log.h"

namespace platform {
namespace {

std::atomic<std::uint64_t> g_nextMaterialId{1};

const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");

}  // namespace

// Ids count up from 1 in order of first request, so the same name may get another number in
// another run. Entries are never removed, which keeps size() + 1 unique. The table is a local
// static so that the constants above can use it during static initialisation.
int Shader::PropertyToID(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, int, std::less<>> ids;
    std::lock_guard lock(mutex);
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    static const std::vector<std::shared_ptr<const Shader>> all = {
        std::make_shared<Shader>("Lit", Kind::Lit, std::vector<std::pair<int, float>>{}),
        std::make_shared<Shader>("Unlit", Kind::Unlit, std::vector<std::pair<int, float>>{}),
        std::make_shared<Shader>("Transparent", Kind::Transparent, std::vector<std::pair<int, float>>{}),
        std::make_shared<Shader>("LightShaft", Kind::LightShaft,
                                 std::vector<std::pair<int, float>>{{PropertyToID("_Fade"), 1.0f},
                                                                    {PropertyToID("_YOffset"), 0.0f}}),
    };
    for (const auto& s : all)
        if (s->name() == name) return s;
    Log::Error("unknown shader '{}'; \"Lit\" is used", name);
    // "Lit" must stay first in the list, as it is the fallback.
    return all[0];
}

Material::Material(std::shared_ptr<const Shader> shader) : id_(g_nextMaterialId++) {
    SetShader(std::move(shader));
}

// Written out because the copy needs a fresh id_; a new field must be added here too. The shader
// and texture stay shared.
Material::Material(const Material& other)
    : mainTextureScale(other.mainTextureScale),
      mainTextureOffset(other.mainTextureOffset),
      name_(other.name_),
      id_(g_nextMaterialId++),
      shader_(other.shader_),
      color_(other.color_),
      mainTexture_(other.mainTexture_),
      floats_(other.floats_),
      colors_(other.colors_) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, Color color) {
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    m->color_ = color;
    return m;
}

std::shared_ptr<Material> Material::Instance(const Material& base) {
    auto m = std::make_shared<Material>(base);
    // An instance of "Rock (Instance)" keeps that name, so the suffix doesn't pile up.
    if (!m->name_.ends_with(" (Instance)")) m->name_ += " (Instance)";
    return m;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
    // Values already set stay in the lists when the shader changes.
    shader_ = shader ? std::move(shader) : Shader::Find("Lit");
}

void Material::SetFloat(int id, float value) {
    for (auto& [k, v] : floats_)
        if (k == id) {
            v = value;
            return;
        }
    floats_.emplace_back(id, value);
}

float Material::GetFloat(int id) const {
    for (const auto& [k, v] : floats_)
        if (k == id) return v;
    // Reached only without an own value: "_Fade" on a LightShaft gives 1 until set, and an
    // explicit 0 still wins.
    for (const auto& [k, v] : shader_->floatDefaults())
        if (k == id) return v;
    return 0.0f;
}

void Material::SetColor(std::string_view name, const Color& c) {
    const int id = Shader::PropertyToID(name);
    if (id == kColorId) {
        color_ = c;
        return;
    }
    for (auto& [k, v] : colors_)
        if (k == id) {
            v = c;
            return;
        }
    colors_.emplace_back(id, c);
}

Color Material::GetColor(std::string_view name) const {
    const int id = Shader::PropertyToID(name);
    if (id == kColorId) return color_;
    for (const auto& [k, v] : colors_)
        if (k == id) return v;
    return Color(0);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    if (Shader::PropertyToID(name) == kMainTexId)
        mainTexture_ = std::move(t);
    else
        Log::Warning("material '{}': texture property '{}' is not used by its shader", name_, name);
}

bool Material::HasProperty(std::string_view name) const {
    const int id = Shader::PropertyToID(name);
    // True even while no texture is set.
    if (id == kColorId || id == kMainTexId) return true;
    auto has = [id](const auto& list) {
        return std::any_of(list.begin(), list.end(), [id](const auto& p) { return p.first == id; });
    };
    return has(floats_) || has(colors_) || has(shader_->floatDefaults());
}

}  // namespace platform

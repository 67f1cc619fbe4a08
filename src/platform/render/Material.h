#pragma once
// Shaders and materials.
//
// A Shader names one of the renderer's built-in programs:
//   "Lit"         opaque, lit by the directional light and the ambient light, fogged;
//   "Unlit"       opaque, colour times texture, fogged;
//   "Transparent" unlit, alpha blended, no depth writes, both faces (sprites use it);
//   "LightShaft"  like "Transparent", with "_Fade" (alpha factor, 1 by default) and "_YOffset"
//                 (scrolls the texture vertically, 0 by default), for light shafts.
// A Material is a shader with values: colour, main texture with its scale and offset, and named
// float and colour properties. Materials are shared by pointer; copying one makes an independent
// instance.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace platform {

class Shader {
public:
    enum class Kind { Lit, Unlit, Transparent, LightShaft };

    // One of the built-in shaders by name; an unknown name logs and returns "Lit".
    static std::shared_ptr<const Shader> Find(std::string_view name);
    // A stable handle for a property name, as fast lookups want it.
    static int PropertyToID(std::string_view name);

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool transparent() const { return kind_ == Kind::Transparent || kind_ == Kind::LightShaft; }
    bool lit() const { return kind_ == Kind::Lit; }
    // Float properties the shader reads, with their defaults.
    const std::vector<std::pair<int, float>>& floatDefaults() const { return floats_; }

    Shader(std::string name, Kind kind, std::vector<std::pair<int, float>> floats)
        : name_(std::move(name)), kind_(kind), floats_(std::move(floats)) {}

private:
    std::string name_;
    Kind kind_;
    std::vector<std::pair<int, float>> floats_;
};

class Material {
public:
    explicit Material(std::shared_ptr<const Shader> shader = Shader::Find("Lit"));
    Material(const Material& other);  // a new instance with the same values
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string_view shaderName = "Lit", Color color = Colors::white);
    // A new instance copied from `base` ("<name> (Instance)").
    static std::shared_ptr<Material> Instance(const Material& base);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t id() const { return id_; }

    const std::shared_ptr<const Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<const Shader> shader);

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    const std::shared_ptr<Texture2D>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { mainTexture_ = std::move(t); }
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};

    // Named values. "_Color" and "_MainTex" are the colour and the main texture.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;  // 0 when neither set nor declared by the shader
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;  // black (0,0,0,0) when unset
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t);
    bool HasProperty(std::string_view name) const;

private:
    std::string name_ = "Material";
    std::uint64_t id_;
    std::shared_ptr<const Shader> shader_;
    Color color_ = Colors::white;
    std::shared_ptr<Texture2D> mainTexture_;
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, Color>> colors_;
};

}  // namespace platform

#pragma once
// Shaders are C++ passes registered by name. A pass computes a fragment's colour from its
// context (the uv, the bound source as _MainTex, the material and the global properties) and is
// blended into the target by its blend factors. Materials name a shader; Shader::Find resolves
// the name (null when none is registered).
//
// Properties: a material's value applies when the material set it; otherwise the global one
// (SetGlobal*) does. Blend factors use the engine's numbers (One = 1, SrcAlpha = 5,
// OneMinusSrcAlpha = 10, ...).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"

namespace engine {

class RenderTexture;

enum class BlendFactor { Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
                         OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9,
                         OneMinusSrcAlpha = 10 };

struct FragCtx {
    Vector2 uv;
    int x = 0, y = 0;  // target pixel
    const RenderTexture* mainTex = nullptr;
    const Material* material = nullptr;

    Color SampleMain(Vector2 at) const;
    Color SampleMain() const { return SampleMain(uv); }
    // Property look-ups with the material-then-global precedence.
    float Float(std::string_view name) const;
    Vector4 Vector(std::string_view name) const;
    Color ColorOf(std::string_view name) const;
    // A global texture (render targets are bound globally or as the source).
    const RenderTexture* Texture(std::string_view name) const;
    bool Keyword(std::string_view k) const;
    // 1/width, 1/height, width, height of _MainTex.
    Vector4 MainTexelSize() const;
};

struct ShaderPass {
    std::string lightMode = "Always";
    std::function<Color(const FragCtx&)> frag;
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
};

class Shader {
public:
    std::string name;
    bool isSupported = true;
    std::vector<ShaderPass> passes;
    int passCount() const { return int(passes.size()); }

    // Registers (or replaces) a shader by its name.
    static Shader* Register(std::string name, std::vector<ShaderPass> passes);
    static Shader* Find(std::string_view name);
    static void Unregister(std::string_view name);

    static void SetGlobalFloat(std::string_view name, float v);
    static void SetGlobalVector(std::string_view name, Vector4 v);
    static void SetGlobalColor(std::string_view name, Color v);
    static void SetGlobalTexture(std::string_view name, const RenderTexture* t);
    static void EnableKeyword(std::string_view k);
    static void DisableKeyword(std::string_view k);
    static bool IsKeywordEnabled(std::string_view k);
    // Globals only (material-less look-ups).
    static bool GetGlobalFloat(std::string_view name, float& out);
    static bool GetGlobalVector(std::string_view name, Vector4& out);
    static bool GetGlobalColor(std::string_view name, Color& out);
    static const RenderTexture* GetGlobalTexture(std::string_view name);
    // Drops every registered shader but the built-in ones, and every global.
    static void Reset();
};

}  // namespace engine

/*
 * Keeps one process-wide registry of shaders, global properties and keywords, and answers the
 * look-ups a pass makes while it computes a fragment. FragCtx asks its material first and falls
 * back to the globals through the Shader getters, with a neutral default when neither has the
 * name. The registry is built on first use, together with the built-in shaders and a reset hook.
 * It owns the shaders, so a Shader pointer dies when its name is replaced, unregistered or reset.
 */
#include "platform/render/Shader.h"

#include <mutex>
#include <set>

#include "platform/core/Engine.h"
#include "platform/render/RenderTexture.h"

namespace engine {

namespace {

struct Registry {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // std::string.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vector4, std::less<>> vectors;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, const RenderTexture*, std::less<>> textures;
    std::set<std::string, std::less<>> keywords;
};

void RegisterBuiltins(Registry& r);

Registry& registry() {
    // RegisterBuiltins gets the new registry as an argument because calling registry() inside this
    // initialiser would re-enter it. The object is not deleted, so it stays usable while other
    // statics are destroyed.
    static Registry* r = [] {
        auto* reg = new Registry;
        RegisterBuiltins(*reg);
        Engine::AddResetHook([] { Shader::Reset(); });
        return reg;
    }();
    return *r;
}

template <class M>
auto* FindIn(M& m, std::string_view k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}

void RegisterBuiltins(Registry& r) {
    auto add = [&](std::string name, std::vector<ShaderPass> passes) {
        auto s = std::make_unique<Shader>();
        s->name = name;
        s->passes = std::move(passes);
        r.shaders[name] = std::move(s);
    };
    // A plain copy of the source.
    add("Hidden/BlitCopy", {ShaderPass{"Always", [](const FragCtx& c) { return c.SampleMain(); }}});
    // The UI's default look: the source tinted by _Color, blended over the target by its alpha.
    add("UI/Default", {ShaderPass{"Always",
                                  [](const FragCtx& c) {
                                      // A source of (1, 0.5, 0, 1) with _Color (1, 1, 1, 0.5)
                                      // gives (1, 0.5, 0, 0.5), which the blend factors then mix
                                      // half and half with the target. An unset _Color reads as
                                      // white and leaves the source as it is.
                                      Color s = c.SampleMain(), t = c.ColorOf("_Color");
                                      return Color{s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a};
                                  },
                                  BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}});
}

}  // namespace

Color FragCtx::SampleMain(Vector2 at) const { return mainTex ? mainTex->Sample(at.x, at.y) : Color::white(); }

float FragCtx::Float(std::string_view name) const {
    if (material && material->HasProperty(name)) return material->GetFloat(name);
    // The getter leaves v alone when the global is unset, so this initial value is the default.
    float v = 0;
    Shader::GetGlobalFloat(name, v);
    return v;
}

Vector4 FragCtx::Vector(std::string_view name) const {
    if (material && material->HasProperty(name)) return material->GetVector(name);
    Vector4 v;
    Shader::GetGlobalVector(name, v);
    return v;
}

Color FragCtx::ColorOf(std::string_view name) const {
    if (material && material->HasProperty(name)) return material->GetColor(name);
    Color v = Color::white();
    Shader::GetGlobalColor(name, v);
    return v;
}

const RenderTexture* FragCtx::Texture(std::string_view name) const {
    // Without a bound source, "_MainTex" is looked up among the globals like any other name.
    if (name == "_MainTex" && mainTex) return mainTex;
    return Shader::GetGlobalTexture(name);
}

bool FragCtx::Keyword(std::string_view k) const {
    // Either side can switch a keyword on; a material cannot switch off one that is enabled
    // globally.
    return (material && material->IsKeywordEnabled(k)) || Shader::IsKeywordEnabled(k);
}

Vector4 FragCtx::MainTexelSize() const {
    // Guards the divisions below. A 200 x 100 source gives {0.005, 0.01, 200, 100}.
    if (!mainTex || mainTex->width() == 0 || mainTex->height() == 0) return {};
    const float w = float(mainTex->width()), h = float(mainTex->height());
    return {1 / w, 1 / h, w, h};
}

Shader* Shader::Register(std::string name, std::vector<ShaderPass> passes) {
    auto s = std::make_unique<Shader>();
    s->name = name;
    s->passes = std::move(passes);
    // Taken before the move empties s. Assigning over an existing name destroys the earlier
    // Shader.
    Shader* raw = s.get();
    registry().shaders[std::move(name)] = std::move(s);
    return raw;
}

Shader* Shader::Find(std::string_view name) {
    auto* s = FindIn(registry().shaders, name);
    return s ? s->get() : nullptr;
}

void Shader::Unregister(std::string_view name) {
    auto& m = registry().shaders;
    if (auto it = m.find(name); it != m.end()) m.erase(it);
}

void Shader::SetGlobalFloat(std::string_view n, float v) { registry().floats[std::string(n)] = v; }
void Shader::SetGlobalVector(std::string_view n, Vector4 v) { registry().vectors[std::string(n)] = v; }
void Shader::SetGlobalColor(std::string_view n, Color v) { registry().colors[std::string(n)] = v; }
// Stores the bare pointer without owning it, so the texture must outlive the binding or be unbound
// by setting null.
void Shader::SetGlobalTexture(std::string_view n, const RenderTexture* t) { registry().textures[std::string(n)] = t; }
void Shader::EnableKeyword(std::string_view k) { registry().keywords.emplace(k); }
void Shader::DisableKeyword(std::string_view k) {
    auto& s = registry().keywords;
    if (auto it = s.find(k); it != s.end()) s.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view k) { return registry().keywords.find(k) != registry().keywords.end(); }

bool Shader::GetGlobalFloat(std::string_view n, float& out) {
    // The comma expression copies the value and then returns true; on a miss, out keeps what the
    // caller put there.
    if (auto* v = FindIn(registry().floats, n)) return out = *v, true;
    return false;
}
bool Shader::GetGlobalVector(std::string_view n, Vector4& out) {
    if (auto* v = FindIn(registry().vectors, n)) return out = *v, true;
    return false;
}
bool Shader::GetGlobalColor(std::string_view n, Color& out) {
    if (auto* v = FindIn(registry().colors, n)) return out = *v, true;
    return false;
}
const RenderTexture* Shader::GetGlobalTexture(std::string_view n) {
    auto* v = FindIn(registry().textures, n);
    return v ? *v : nullptr;
}

void Shader::Reset() {
    Registry& r = registry();
    r.shaders.clear();
    r.floats.clear();
    r.vectors.clear();
    r.colors.clear();
    r.textures.clear();
    r.keywords.clear();
    // The built-ins were cleared too and come back as new objects, so pointers to them from before
    // a reset are stale.
    RegisterBuiltins(r);
}

}  // namespace engine

#pragma once
// A material is a shader name and a set of named, typed properties that the shader's pass reads.
// Packed in a bundle as JSON (see AssetLoaders.h):
//
//   {"shader": "UI/Default",
//    "properties": {"_Color": {"color": [1, 1, 1, 1]}, "_Cutoff": {"float": 0.5},
//                   "_Mode": {"int": 2}, "_Offset": {"vector": [0, 0, 0, 0]},
//                   "_MainTex": {"texture": "Assets/UI/common.png"}}}
//
// A texture property names a texture asset of the same bundle.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/core/Color.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

class Material final : public Object {
public:
    static constexpr const char* kTypeName = "Material";
    const char* GetTypeName() const override { return kTypeName; }

    using Property = std::variant<float, int, Color, Vector4, Ref<Texture2D>>;

    explicit Material(std::string shaderName, std::string name = {})
        : Object(std::move(name)), shader_(std::move(shaderName)) {}

    const std::string& shader() const { return shader_; }
    void set_shader(std::string s) { shader_ = std::move(s); }

    bool HasProperty(std::string_view name) const;
    // Getters answer the type's zero (white for colours, null for textures) when the property
    // is missing or of another type.
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Texture2D* GetTexture(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { Set(name, v); }
    void SetInt(std::string_view name, int v) { Set(name, v); }
    void SetColor(std::string_view name, Color v) { Set(name, v); }
    void SetVector(std::string_view name, Vector4 v) { Set(name, v); }
    void SetTexture(std::string_view name, Texture2D* t) { Set(name, Ref<Texture2D>(t)); }

    const std::map<std::string, Property, std::less<>>& properties() const { return properties_; }

    // Shader keywords: switches a pass reads to pick a variant of its work.
    void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
    void DisableKeyword(std::string_view k) {
        if (auto it = keywords_.find(k); it != keywords_.end()) keywords_.erase(it);
    }
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.find(k) != keywords_.end(); }

private:
    void Set(std::string_view name, Property p);
    const Property* Find(std::string_view name) const;

    std::string shader_;
    std::map<std::string, Property, std::less<>> properties_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine

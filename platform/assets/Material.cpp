#include "platform/assets/Material.h"

namespace engine {

void Material::Set(std::string_view name, Property p) {
    auto it = properties_.find(name);
    if (it == properties_.end())
        properties_.emplace(std::string(name), std::move(p));
    else
        it->second = std::move(p);
}

const Material::Property* Material::Find(std::string_view name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

float Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name);
    if (p && std::holds_alternative<float>(*p)) return std::get<float>(*p);
    if (p && std::holds_alternative<int>(*p)) return float(std::get<int>(*p));
    return 0;
}

int Material::GetInt(std::string_view name) const {
    const Property* p = Find(name);
    if (p && std::holds_alternative<int>(*p)) return std::get<int>(*p);
    if (p && std::holds_alternative<float>(*p)) return int(std::get<float>(*p));
    return 0;
}

Color Material::GetColor(std::string_view name) const {
    const Property* p = Find(name);
    return p && std::holds_alternative<Color>(*p) ? std::get<Color>(*p) : Color::white();
}

Vector4 Material::GetVector(std::string_view name) const {
    const Property* p = Find(name);
    return p && std::holds_alternative<Vector4>(*p) ? std::get<Vector4>(*p) : Vector4{};
}

Texture2D* Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name);
    return p && std::holds_alternative<Ref<Texture2D>>(*p) ? std::get<Ref<Texture2D>>(*p).get() : nullptr;
}

}  // namespace engine

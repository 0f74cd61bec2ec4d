/*
 * Turns the JSON text of a scene into one template per root, then builds those templates into
 * objects. Parse is all or nothing: the first bad root discards the whole scene. SetAssetResolver
 * gives each root its own copy of the resolver.
 */
#include "platform/assets/SceneAsset.h"

#include <nlohmann/json.hpp>

#include "platform/codec/JsonLimits.h"

namespace engine {

SceneAsset::~SceneAsset() = default;

std::unique_ptr<SceneAsset> SceneAsset::Parse(std::string_view text, std::string name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SceneAsset> {
        if (error) *error = "scene '" + name + "': " + why;
        return nullptr;
    };
    if (text.size() > Prefab::kMaxTextBytes) return fail("text over " + std::to_string(Prefab::kMaxTextBytes) + " bytes");
    std::string why;
    nlohmann::json j = ParseJson(text, &why);
    if (j.is_discarded()) return fail(why);
    // The object test must come first, since indexing an array by a string key throws. Requiring
    // size 1 refuses any key besides "roots".
    if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array() || j.size() != 1)
        return fail("expected {\"roots\": [...]}");
    auto scene = std::unique_ptr<SceneAsset>(new SceneAsset(name));
    // Shared by all roots, so the bounds cover their sum and not each root separately.
    size_t nodes = 0, components = 0;
    for (const auto& root : j["roots"]) {
        auto p = detail::ParseTemplateNode(root, name, &nodes, &components, &why);
        if (!p) return fail(why);
        scene->roots_.push_back(std::move(p));
    }
    return scene;
}

void SceneAsset::SetAssetResolver(Prefab::AssetResolver resolver) {
    for (auto& r : roots_) r->SetAssetResolver(resolver);
}

std::vector<GameObject*> SceneAsset::Build() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(detail::BuildTemplate(*r, r->rootName(), nullptr, false));
    return out;
}

}  // namespace engine

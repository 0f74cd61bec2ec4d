#pragma once
// A scene packed in a bundle (as the text of a Scene asset): its root objects as template nodes
// (the shape Prefab.h gives),
//
//   {"roots": [{"name": "Main Camera", ...}, {"name": "Canvas", "children": [...]}]}
//
// Build() makes the roots in the active scene under their own names (no "(Clone)"), as a scene
// builder registered with SceneManager does. References resolve through the resolver given, as a
// template's do (AssetBundle::MakeResolver gives the bundle's).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Prefab.h"

namespace engine {

class GameObject;

class SceneAsset final : public Object {
public:
    static constexpr const char* kTypeName = "SceneAsset";
    const char* GetTypeName() const override { return kTypeName; }

    ~SceneAsset() override;

    // A scene from its JSON text, or null with *error set. The bounds of templates apply to the
    // whole scene.
    static std::unique_ptr<SceneAsset> Parse(std::string_view json, std::string name, std::string* error = nullptr);

    void SetAssetResolver(Prefab::AssetResolver resolver);
    size_t rootCount() const { return roots_.size(); }

    // The roots, in order, in the active scene.
    std::vector<GameObject*> Build() const;

private:
    explicit SceneAsset(std::string name) : Object(std::move(name)) {}
    std::vector<std::unique_ptr<Prefab>> roots_;
};

}  // namespace engine

#pragma once
// A template ("prefab"): an object tree kept as data, instantiated into the scene on demand.
// Packed in a bundle as JSON, one node per object, the root node at the top:
//
//   {"name": "Panel", "active": true, "layer": 5, "tag": "Untagged",
//    "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1]},
//    "components": [{"type": "Image", "fields": {...}}],
//    "children": [{"name": "Title", ...}]}
//
// Every key but "name" is optional (defaults: active, layer 0, tag "Untagged", identity
// transform, no components, no children); "rotation" is a quaternion x, y, z, w, or "euler"
// gives angles in degrees instead. Components are written as ComponentRegistry describes;
// references to assets are names of assets of the template's bundle (for a sprite of an atlas
// "<atlas asset>#<sprite name>"). The text is bounded: kMaxNodes objects, kMaxComponents
// components, nesting as JsonLimits allows; a template over a bound, or not of this shape, is
// refused at Parse with a reason.
//
// Instantiate builds the tree inactive, reads every component's fields, then sets the root's
// own active flag, so that Awake and OnEnable see the fields. The instance's root is named
// "<root name>(Clone)". A component type with no registered serialiser is reported (an error
// line naming the type, the template and the object's path) and left out; the rest of the tree
// is built.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Prefab;
class Transform;

namespace detail {
// Parses one node of an already parsed document into a template (counts add up across calls).
std::unique_ptr<Prefab> ParseTemplateNode(const nlohmann::json& node, std::string name, size_t* nodes,
                                          size_t* components, std::string* error);
}  // namespace detail

class Prefab final : public Object {
public:
    static constexpr const char* kTypeName = "Prefab";
    const char* GetTypeName() const override { return kTypeName; }

    static constexpr size_t kMaxNodes = size_t{1} << 20;
    static constexpr size_t kMaxComponents = size_t{1} << 21;
    static constexpr size_t kMaxTextBytes = size_t{16} << 20;

    // Resolves an asset reference met while instantiating, as the named type when given (the
    // bundle sets one).
    using AssetResolver = std::function<Object*(std::string_view reference, const char* typeName)>;

    ~Prefab() override;

    // A template from its JSON text, or null with *error set.
    static std::unique_ptr<Prefab> Parse(std::string_view json, std::string name, std::string* error = nullptr);
    // A snapshot of a live object tree, through the registered serialisers (components without
    // one are reported and left out). Asset references are written by asset name.
    static std::unique_ptr<Prefab> FromObject(const GameObject& root, std::string name = {});

    // The template as JSON text (the shape above).
    std::string ToJson() const;

    const std::string& rootName() const;
    size_t nodeCount() const;

    void SetAssetResolver(AssetResolver resolver) { resolver_ = std::move(resolver); }
    const AssetResolver& assetResolver() const { return resolver_; }

    struct Tree;
    const Tree& tree() const { return *tree_; }

private:
    explicit Prefab(std::string name);
    friend std::unique_ptr<Prefab> detail::ParseTemplateNode(const nlohmann::json&, std::string, size_t*, size_t*,
                                                             std::string*);
    std::unique_ptr<Tree> tree_;
    AssetResolver resolver_;
};

// A new instance of the template in the active scene, or under parent when given (its local
// transform kept unless worldPositionStays). Null only when the engine cannot make objects.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
// A copy of a live object tree made through the registered serialisers, named
// "<name>(Clone)"; the copy keeps references to the same assets and objects outside the tree.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);

namespace detail {
// The template's tree under its own root name (a scene's roots are built this way).
GameObject* BuildTemplate(const Prefab& prefab, const std::string& rootName, Transform* parent, bool worldPositionStays);
}  // namespace detail

}  // namespace engine

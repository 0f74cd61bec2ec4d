#pragma once
// Components that can appear in templates register a serialiser under their type name (the name
// their GetTypeName() answers): how to add one to an object, how to read its fields from a
// template and how to write them back. Templates store a component as
//
//   {"type": "Image", "enabled": true, "fields": {"sprite": "Assets/UI/common#btn_ok", "alpha": 1}}
//
// ("enabled" only for behaviours, true when absent; "fields" is whatever the write function
// produced). References to other objects go through the context: a reader resolves a field's
// value to an asset (by name within the template's bundle), a writer turns an asset into that
// name. Registration is code, not state: it survives Engine::Reset.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class GameObject;

// What a reader may ask for besides its fields.
class TemplateReadContext {
public:
    virtual ~TemplateReadContext() = default;
    // The asset a reference names, as the type of that name when given (a texture answers as a
    // sprite); null (and a warning logged) when there is none.
    virtual Object* ResolveAsset(std::string_view reference, const char* typeName) = 0;

    template <class T>
    T* Resolve(std::string_view reference) {
        return dynamic_cast<T*>(ResolveAsset(reference, T::kTypeName));
    }
};

// What a writer may ask for besides its fields.
class TemplateWriteContext {
public:
    virtual ~TemplateWriteContext() = default;
    // The reference text for an asset (empty for null); the matching read context resolves it.
    virtual std::string ReferenceTo(const Object* asset) = 0;
};

struct ComponentSerializer {
    std::string typeName;
    // Adds the component to the object. A null result counts as a failure.
    std::function<Component*(GameObject&)> create;
    // Reads the fields into a freshly created component. May throw: the error is reported and
    // the component keeps the values read so far.
    std::function<void(Component&, const nlohmann::json& fields, TemplateReadContext&)> read;
    // Writes the component's fields (an empty object to start with).
    std::function<void(const Component&, nlohmann::json& fields, TemplateWriteContext&)> write;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Adds or replaces the serialiser of its type name.
    void Register(ComponentSerializer serializer);

    // Serialiser for a component class with a default-constructible AddComponent<T>().
    template <class T, class Read, class Write>
    void Register(Read read, Write write) {
        static_assert(std::is_base_of_v<Component, T>);
        Register(ComponentSerializer{
            T::kTypeName, [](GameObject& go) -> Component* { return AddComponentOf<T>(go); },
            [read](Component& c, const nlohmann::json& f, TemplateReadContext& ctx) { read(static_cast<T&>(c), f, ctx); },
            [write](const Component& c, nlohmann::json& f, TemplateWriteContext& ctx) {
                write(static_cast<const T&>(c), f, ctx);
            }});
    }

    // Serialiser for a component class whose templates carry no fields.
    template <class T>
    void RegisterWithoutFields() {
        Register<T>([](T&, const nlohmann::json&, TemplateReadContext&) {}, [](const T&, nlohmann::json&, TemplateWriteContext&) {});
    }

    bool Unregister(std::string_view typeName);
    const ComponentSerializer* Find(std::string_view typeName) const;

private:
    template <class T>
    static Component* AddComponentOf(GameObject& go);

    std::unordered_map<std::string, ComponentSerializer> byName_;
};

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {
template <class T>
Component* ComponentRegistry::AddComponentOf(GameObject& go) {
    return go.AddComponent<T>();
}
}  // namespace engine

#pragma once
// A component's template fields, declared once: each entry names the field, the member (or the
// getter and setter) it stands for and its kind; reading, writing and therefore copying (a clone
// is a write then a read) come from the declaration. The default of a field is the member's own
// initialiser: a field absent from a template keeps it.
//
//   RegisterFields(registry, ComponentFields<CanvasGroup>()
//                                .Value("alpha", &CanvasGroup::alpha)
//                                .Value("interactable", &CanvasGroup::interactable));
//
// Kinds:
//   Value     a member of a plain kind: bool, integer, float, text, Vector2, Vector3, Rect, Color
//   Enum      an enum member stored as one of the given names
//   Property  a getter and setter pair of a plain kind; the setter runs only when the field is
//             present (KeepWhenEmpty: a present empty text is ignored too)
//   Asset     a getter and setter pair of an asset pointer, stored as the context's reference
//             (StrictReference: a field that is not a reference fails the read)
//   Custom    a field of a shape of its own: a read and a write function
//   With      the fields of a shared base, declared by a function (e.g. a graphic's colour)
// Fields are read in declaration order; a field of the wrong kind fails the read with its name
// and the fields read before it stay.
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateFields.h"

namespace engine {

enum class FieldOption { None, KeepWhenEmpty, StrictReference };

template <class T>
class ComponentFields {
public:
    using Read = std::function<void(T&, const nlohmann::json&, TemplateReadContext&)>;
    using Write = std::function<void(const T&, nlohmann::json&, TemplateWriteContext&)>;

    template <class C, class M>
    ComponentFields& Value(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        return Add([name, member](T& t, const nlohmann::json& f, TemplateReadContext&) { ReadPlain(f, name, t.*member); },
                   [name, member](const T& t, nlohmann::json& f, TemplateWriteContext&) { f[name] = WritePlain(t.*member); });
    }

    template <class C, class E, size_t N>
    ComponentFields& Enum(const char* name, E C::*member, const std::array<const char*, N>& names) {
        static_assert(std::is_base_of_v<C, T>);
        return Add(
            [name, member, names](T& t, const nlohmann::json& f, TemplateReadContext&) { fields::GetEnum(f, name, t.*member, names); },
            [name, member, names](const T& t, nlohmann::json& f, TemplateWriteContext&) {
                f[name] = fields::EnumName(t.*member, names);
            });
    }

    template <class Get, class Set>
    ComponentFields& Property(const char* name, Get get, Set set, FieldOption option = FieldOption::None) {
        using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
        return Add(
            [name, set, option](T& t, const nlohmann::json& f, TemplateReadContext&) {
                (void)option;  // read only for text fields
                if (!f.contains(name)) return;
                V v{};
                ReadPlain(f, name, v);
                if constexpr (std::is_same_v<V, std::string>)
                    if (option == FieldOption::KeepWhenEmpty && v.empty()) return;
                std::invoke(set, t, std::move(v));
            },
            [name, get](const T& t, nlohmann::json& f, TemplateWriteContext&) { f[name] = WritePlain(std::invoke(get, t)); });
    }

    template <class A, class Get, class Set>
    ComponentFields& Asset(const char* name, Get get, Set set, FieldOption option = FieldOption::None) {
        return Add(
            [name, set, option](T& t, const nlohmann::json& f, TemplateReadContext& ctx) {
                auto it = f.find(name);
                if (it == f.end()) return;
                if (!it->is_string()) {
                    if (option == FieldOption::StrictReference)
                        throw std::runtime_error(std::string("\"") + name + "\" must be an asset reference");
                    return;
                }
                std::invoke(set, t, ctx.template Resolve<A>(it->template get<std::string>()));
            },
            [name, get](const T& t, nlohmann::json& f, TemplateWriteContext& ctx) {
                if (const auto* asset = std::invoke(get, t)) f[name] = ctx.ReferenceTo(asset);
            });
    }

    // A field of a shape of its own (a list, an enum stored by name or number).
    ComponentFields& Custom(Read read, Write write) { return Add(std::move(read), std::move(write)); }

    ComponentFields& With(void (*declare)(ComponentFields&)) {
        declare(*this);
        return *this;
    }

    void ReadAll(T& t, const nlohmann::json& f, TemplateReadContext& ctx) const {
        for (const auto& field : fields_) field.read(t, f, ctx);
    }
    void WriteAll(const T& t, nlohmann::json& f, TemplateWriteContext& ctx) const {
        for (const auto& field : fields_) field.write(t, f, ctx);
    }

private:
    struct Field {
        Read read;
        Write write;
    };

    ComponentFields& Add(Read read, Write write) {
        fields_.push_back({std::move(read), std::move(write)});
        return *this;
    }

    template <class V>
    static void ReadPlain(const nlohmann::json& f, const char* name, V& out) {
        if constexpr (std::is_same_v<V, Vector2>)
            fields::GetVec2(f, name, out);
        else if constexpr (std::is_same_v<V, Vector3>)
            fields::GetVec3(f, name, out);
        else if constexpr (std::is_same_v<V, Rect>)
            fields::GetRect(f, name, out);
        else if constexpr (std::is_same_v<V, Color>)
            fields::GetColor(f, name, out);
        else
            fields::Get(f, name, out);
    }

    template <class V>
    static nlohmann::json WritePlain(const V& v) {
        if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Rect> ||
                      std::is_same_v<V, Color>)
            return fields::Vec(v);
        else
            return v;
    }

    std::vector<Field> fields_;
};

// Registers a component class whose fields are declared with ComponentFields.
template <class T>
void RegisterFields(ComponentRegistry& registry, ComponentFields<T> declared) {
    auto shared = std::make_shared<const ComponentFields<T>>(std::move(declared));
    registry.Register<T>([shared](T& t, const nlohmann::json& f, TemplateReadContext& ctx) { shared->ReadAll(t, f, ctx); },
                         [shared](const T& t, nlohmann::json& f, TemplateWriteContext& ctx) { shared->WriteAll(t, f, ctx); });
}

}  // namespace engine

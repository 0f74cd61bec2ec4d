/*
 * Declares how UIBase and the smaller window components are stored in templates. UIBase's fields
 * sit in one list built on first use, and ReadUIBaseFields and WriteUIBaseFields run that list for
 * UIBase itself and for the classes derived from it. Enumerations and the preload list need their
 * own reader and writer pairs, which are hooked in as custom fields; the plain members are bound
 * by pointer. Bad enumeration values and a malformed preload list throw std::runtime_error.
 */
#include "framework/windows/WindowSerializers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "framework/windows/Empty4Raycast.h"
#include "framework/windows/MCanvasScaler.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIBgScaler.h"
#include "framework/windows/UICanvasListen.h"
#include "framework/windows/UIDepth.h"
#include "platform/assets/ComponentFields.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateFields.h"

namespace framework {

namespace {

using nlohmann::json;
using namespace engine::fields;

// Each name carries its value, because the enums can't be indexed by position: SceneBg and Default
// are both -1.
template <class E, size_t N>
using Names = std::array<std::pair<const char*, E>, N>;

constexpr Names<UIType, 8> kTypes{{{"SceneBg", UIType::SceneBg},
                                   {"ItemUI", UIType::ItemUI},
                                   {"NormalUI", UIType::NormalUI},
                                   {"MiddleUI", UIType::MiddleUI},
                                   {"PopUpUI", UIType::PopUpUI},
                                   {"GuideUI", UIType::GuideUI},
                                   {"LoadingUI", UIType::LoadingUI},
                                   {"Click", UIType::Click}}};
constexpr Names<UIEffect, 4> kEffects{{{"None", UIEffect::None},
                                       {"GaussianBlur", UIEffect::GaussianBlur},
                                       {"BlackBg", UIEffect::BlackBg},
                                       {"OpacityBg", UIEffect::OpacityBg}}};
constexpr Names<UICounts, 3> kCounts{
    {{"Default", UICounts::Default}, {"Unique", UICounts::Unique}, {"Duplicate", UICounts::Duplicate}}};

// An enumeration stored by name or by its number; only known values are taken.
template <class E, size_t N>
void GetNamed(const json& f, const char* key, E& out, const Names<E, N>& names) {
    auto it = f.find(key);
    if (it == f.end()) return;
    // For uiType, "PopUpUI" and 3 both give UIType::PopUpUI, while 9 or 3.0 matches no row and
    // ends in the throw below. The target is assigned on a match only, so a refused value leaves
    // it as it was.
    for (const auto& [name, value] : names)
        if ((it->is_string() && it->get_ref<const std::string&>() == name) ||
            (it->is_number_integer() && it->get<int64_t>() == int64_t(value))) {
            out = value;
            return;
        }
    throw std::runtime_error(std::string("\"") + key + "\": unknown value " + it->dump());
}

template <class E, size_t N>
const char* NameOf(E e, const Names<E, N>& names) {
    for (const auto& [name, value] : names)
        if (value == e) return name;
    // A value outside the table is written under the table's first name, for example "None" for
    // ui_effect.
    return names[0].first;
}

// An enumeration field stored by name (read by name or number).
template <class T, class E, size_t N>
auto NamedEnum(const char* key, E T::*member, const Names<E, N>& names) {
    // The pair holds the reader first and the writer second, the order in which Add hands them to
    // Custom. Both lambdas copy the table but keep only the pointer to the key, so the key must
    // outlive the field list; a string literal does.
    return std::pair{[key, member, names](T& t, const json& f, engine::TemplateReadContext&) { GetNamed(f, key, t.*member, names); },
                     [key, member, names](const T& t, json& f, engine::TemplateWriteContext&) { f[key] = NameOf(t.*member, names); }};
}

template <class T, class Pair>
engine::ComponentFields<T>& Add(engine::ComponentFields<T>& d, Pair pair) {
    // Splits the pair into Custom's two arguments and returns the list, so that Value calls can be
    // chained after it.
    return d.Custom(std::move(pair.first), std::move(pair.second));
}

void ReadPreload(UIBase& ui, const json& f, engine::TemplateReadContext& ctx) {
    auto it = f.find("preload");
    if (it == f.end()) return;
    // Checked before the clear, so a value that is no array leaves the old list in place. A bad
    // element is found only in the loop: ["a", 5] throws with the first reference already added.
    if (!it->is_array()) throw std::runtime_error("\"preload\" is an array of asset references");
    ui.preload.clear();
    for (const json& ref : *it) {
        if (!ref.is_string()) throw std::runtime_error("\"preload\" is an array of asset references");
        ui.preload.emplace_back(ctx.ResolveAsset(ref.get<std::string>(), nullptr));
    }
}

void WritePreload(const UIBase& ui, json& f, engine::TemplateWriteContext& ctx) {
    json preload = json::array();
    for (const auto& o : ui.preload) preload.push_back(ctx.ReferenceTo(o.get()));
    // Written even when empty: ReadPreload then clears the target's list, which an absent key
    // would leave alone.
    f["preload"] = std::move(preload);
}

const engine::ComponentFields<UIBase>& UIBaseFields() {
    // Built once, on the first call, and shared by every later read and write. A new UIBase field
    // added here reaches the derived window classes too, as their serialisers call the same two
    // functions.
    static const engine::ComponentFields<UIBase> declared = [] {
        engine::ComponentFields<UIBase> d;
        // Add is a free function, so each enumeration starts a new statement and the plain fields
        // chain on from its result.
        Add(d, NamedEnum("uiType", &UIBase::uiType, kTypes)).Value("CameraKey", &UIBase::CameraKey);
        Add(d, NamedEnum("ui_effect", &UIBase::ui_effect, kEffects)).Value("effect_color", &UIBase::effect_color);
        Add(d, NamedEnum("uiCountProperty", &UIBase::uiCountProperty, kCounts))
            .Value("distance", &UIBase::distance)
            .Value("offOrder", &UIBase::offOrder)
            .Value("hideOther", &UIBase::hideOther)
            .Value("executeUpdate", &UIBase::executeUpdate)
            .Value("isLiuHaiFit", &UIBase::isLiuHaiFit)
            .Value("outCameraPosition", &UIBase::_outCameraPosition)
            .Custom(ReadPreload, WritePreload);
        return d;
    }();
    return declared;
}

}  // namespace

void ReadUIBaseFields(UIBase& ui, const json& f, engine::TemplateReadContext& ctx) { UIBaseFields().ReadAll(ui, f, ctx); }

void WriteUIBaseFields(const UIBase& ui, json& f, engine::TemplateWriteContext& ctx) { UIBaseFields().WriteAll(ui, f, ctx); }

void RegisterWindowComponents() {
    using engine::ComponentFields;
    auto& r = engine::ComponentRegistry::Instance();
    // Registers the same functions that the derived classes call, which keeps the stored form of
    // the UIBase fields identical for all of them.
    r.Register<UIBase>(ReadUIBaseFields, WriteUIBaseFields);
    RegisterFields(r, ComponentFields<UIDepth>()
                          .Value("Order", &UIDepth::Order)
                          .Value("distance", &UIDepth::distance)
                          .Value("offOrder", &UIDepth::offOrder)
                          .Value("keepPos", &UIDepth::keepPos));
    // The colour goes through its getter and setter; the other two fields are bound straight to
    // their members.
    RegisterFields(r, ComponentFields<Empty4Raycast>()
                          .Property("color", &Empty4Raycast::color, &Empty4Raycast::set_color)
                          .Value("raycastTarget", &Empty4Raycast::raycastTarget)
                          .Value("isDraw", &Empty4Raycast::isDraw));
    RegisterFields(r, ComponentFields<UIBgScaler>().Value("isLoading", &UIBgScaler::isLoading));
    RegisterFields(r, ComponentFields<MCanvasScaler>());
    RegisterFields(r, ComponentFields<UICanvasListen>());
}

}  // namespace framework

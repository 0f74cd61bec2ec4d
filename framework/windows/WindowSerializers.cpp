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
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateFields.h"

namespace framework {

namespace {

using nlohmann::json;
using namespace engine::fields;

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
    return names[0].first;
}

}  // namespace

void ReadUIBaseFields(UIBase& ui, const json& f, engine::TemplateReadContext& ctx) {
    GetNamed(f, "uiType", ui.uiType, kTypes);
    Get(f, "CameraKey", ui.CameraKey);
    GetNamed(f, "ui_effect", ui.ui_effect, kEffects);
    GetColor(f, "effect_color", ui.effect_color);
    GetNamed(f, "uiCountProperty", ui.uiCountProperty, kCounts);
    Get(f, "distance", ui.distance);
    Get(f, "offOrder", ui.offOrder);
    Get(f, "hideOther", ui.hideOther);
    Get(f, "executeUpdate", ui.executeUpdate);
    Get(f, "isLiuHaiFit", ui.isLiuHaiFit);
    GetVec3(f, "outCameraPosition", ui._outCameraPosition);
    if (auto it = f.find("preload"); it != f.end()) {
        if (!it->is_array()) throw std::runtime_error("\"preload\" is an array of asset references");
        ui.preload.clear();
        for (const json& ref : *it) {
            if (!ref.is_string()) throw std::runtime_error("\"preload\" is an array of asset references");
            ui.preload.emplace_back(ctx.ResolveAsset(ref.get<std::string>(), nullptr));
        }
    }
}

void WriteUIBaseFields(const UIBase& ui, json& f, engine::TemplateWriteContext& ctx) {
    f["uiType"] = NameOf(ui.uiType, kTypes);
    f["CameraKey"] = ui.CameraKey;
    f["ui_effect"] = NameOf(ui.ui_effect, kEffects);
    f["effect_color"] = Vec(ui.effect_color);
    f["uiCountProperty"] = NameOf(ui.uiCountProperty, kCounts);
    f["distance"] = ui.distance;
    f["offOrder"] = ui.offOrder;
    f["hideOther"] = ui.hideOther;
    f["executeUpdate"] = ui.executeUpdate;
    f["isLiuHaiFit"] = ui.isLiuHaiFit;
    f["outCameraPosition"] = Vec(ui._outCameraPosition);
    json preload = json::array();
    for (const auto& o : ui.preload) preload.push_back(ctx.ReferenceTo(o.get()));
    f["preload"] = std::move(preload);
}

void RegisterWindowComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<UIBase>(ReadUIBaseFields, WriteUIBaseFields);
    r.Register<UIDepth>(
        [](UIDepth& d, const json& f, engine::TemplateReadContext&) {
            Get(f, "Order", d.Order);
            Get(f, "distance", d.distance);
            Get(f, "offOrder", d.offOrder);
            Get(f, "keepPos", d.keepPos);
        },
        [](const UIDepth& d, json& f, engine::TemplateWriteContext&) {
            f["Order"] = d.Order;
            f["distance"] = d.distance;
            f["offOrder"] = d.offOrder;
            f["keepPos"] = d.keepPos;
        });
    r.Register<Empty4Raycast>(
        [](Empty4Raycast& e, const json& f, engine::TemplateReadContext&) {
            engine::Color c = e.color();
            GetColor(f, "color", c);
            e.set_color(c);
            Get(f, "raycastTarget", e.raycastTarget);
            Get(f, "isDraw", e.isDraw);
        },
        [](const Empty4Raycast& e, json& f, engine::TemplateWriteContext&) {
            f["color"] = Vec(e.color());
            f["raycastTarget"] = e.raycastTarget;
            f["isDraw"] = e.isDraw;
        });
    r.Register<UIBgScaler>([](UIBgScaler& s, const json& f, engine::TemplateReadContext&) { Get(f, "isLoading", s.isLoading); },
                           [](const UIBgScaler& s, json& f, engine::TemplateWriteContext&) { f["isLoading"] = s.isLoading; });
    r.RegisterWithoutFields<MCanvasScaler>();
    r.RegisterWithoutFields<UICanvasListen>();
}

}  // namespace framework

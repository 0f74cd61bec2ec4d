/*
 * Registers template readers and writers for CSUIBase, BridgeUIBase, LuaUIBase and UIObjects. The
 * window classes are layered: BridgeUIBase runs ReadCS or WriteCS, which run the shared UIBase
 * functions, before its own fields, while LuaUIBase goes to the UIBase functions directly. Small
 * helpers turn JSON lists into texts or asset references and throw std::runtime_error on a wrong
 * shape.
 */
#include "framework/windows/WindowClassSerializers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "framework/windows/BridgeUIBase.h"
#include "framework/windows/CSUIBase.h"
#include "framework/windows/LuaUIBase.h"
#include "framework/windows/UIObjects.h"
#include "framework/windows/WindowSerializers.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateFields.h"

namespace framework {

namespace {

using nlohmann::json;
using namespace engine::fields;

// A name's position is its only link to UI_ANI_TYPE, so the order must follow the enum's numbers:
// "NONE" at 0, "ScaleAni" at 1.
constexpr std::array<const char*, 2> kAniTypes{"NONE", "ScaleAni"};

// An absent key gives an empty list, just as [] does; a caller that must tell the two apart has to
// look for the key itself.
std::vector<std::string> GetTexts(const json& f, const char* key) {
    std::vector<std::string> out;
    auto it = f.find(key);
    if (it == f.end()) return out;
    const auto bad = std::runtime_error(std::string("\"") + key + "\" must be a list of texts");
    if (!it->is_array()) throw bad;
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_string()) throw bad;
        out.push_back(v.get<std::string>());
    }
    return out;
}

void GetAssets(const json& f, const char* key, std::vector<engine::Ref<engine::Object>>& out,
               engine::TemplateReadContext& ctx) {
    // Absent keeps the current list, while a present [] empties it. Without this test GetTexts
    // would make both look the same.
    if (!f.contains(key)) return;
    out.clear();
    for (const auto& ref : GetTexts(f, key)) out.emplace_back(ctx.ResolveAsset(ref, nullptr));
}

json Assets(const std::vector<engine::Ref<engine::Object>>& list, engine::TemplateWriteContext& ctx) {
    json a = json::array();
    for (const auto& o : list) a.push_back(ctx.ReferenceTo(o.get()));
    return a;
}

void ReadCS(CSUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
    ReadUIBaseFields(w, f, ctx);
    GetEnum(f, "AniType", w.AniType, kAniTypes);
}

void WriteCS(const CSUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
    WriteUIBaseFields(w, f, ctx);
    f["AniType"] = EnumName(w.AniType, kAniTypes);
}

}  // namespace

void RegisterWindowClasses() {
    RegisterWindowComponents();
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<CSUIBase>(ReadCS, WriteCS);
    r.Register<BridgeUIBase>(
        [](BridgeUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
            ReadCS(w, f, ctx);
            Get(f, "LuaClass", w.LuaClass);
            Get(f, "SerializeData", w.SerializeData);
            GetAssets(f, "SerializeObjects", w.SerializeObjects, ctx);
        },
        [](const BridgeUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
            WriteCS(w, f, ctx);
            f["LuaClass"] = w.LuaClass;
            f["SerializeData"] = w.SerializeData;
            // An empty list is left out, and GetAssets then leaves the reading window's list
            // untouched.
            if (!w.SerializeObjects.empty()) f["SerializeObjects"] = Assets(w.SerializeObjects, ctx);
        });
    r.Register<LuaUIBase>(
        [](LuaUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
            ReadUIBaseFields(w, f, ctx);
            Get(f, "luaScriptPath", w.luaScriptPath);
        },
        [](const LuaUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
            WriteUIBaseFields(w, f, ctx);
            f["luaScriptPath"] = w.luaScriptPath;
        });
    r.Register<UIObjects>(
        [](UIObjects& o, const json& f, engine::TemplateReadContext&) {
            // The paths are only stored here; UIObjects::Objects() looks the nodes up later. Both
            // lists and the pending paths are replaced even when their keys are absent, so nothing
            // from an earlier read mixes with the new entries.
            o.pendingPaths.clear();
            if (auto it = f.find("ObjectList"); it != f.end()) {
                if (!it->is_array()) throw std::runtime_error("\"ObjectList\" must be a list of paths");
                for (const auto& v : *it) {
                    if (!v.is_string() && !v.is_null()) throw std::runtime_error("\"ObjectList\" must be a list of paths");
                    o.pendingPaths.push_back(v.is_null() ? std::nullopt : std::optional(v.get<std::string>()));
                }
            }
            o.ObjectList.clear();
            o.NameList = GetTexts(f, "NameList");
        },
        [](const UIObjects& o, json& f, engine::TemplateWriteContext&) {
            auto path = [](const std::optional<std::string>& p) { return p ? json(*p) : json(nullptr); };
            json paths = json::array();
            // Paths not resolved yet are written as they were read, since ObjectList is still
            // empty then. After resolving, each path is worked out from its node, and a null entry
            // is written as null, so entry i still belongs to NameList[i].
            if (!o.pendingPaths.empty())
                for (const auto& p : o.pendingPaths) paths.push_back(path(p));
            else
                for (const auto& node : o.ObjectList) paths.push_back(path(o.PathOf(node.get())));
            f["ObjectList"] = paths;
            f["NameList"] = o.NameList;
        });
}

}  // namespace framework

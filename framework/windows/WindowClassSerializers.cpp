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

namespace framework {

namespace {

using nlohmann::json;

std::runtime_error Bad(const char* key, const char* what) {
    return std::runtime_error(std::string("\"") + key + "\" " + what);
}

void GetText(const json& f, const char* key, std::string& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_string()) throw Bad(key, "must be a text");
    out = it->get<std::string>();
}

std::vector<std::string> GetTexts(const json& f, const char* key) {
    std::vector<std::string> out;
    auto it = f.find(key);
    if (it == f.end()) return out;
    if (!it->is_array()) throw Bad(key, "must be a list of texts");
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_string()) throw Bad(key, "must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// An enum by its name or its number; names[i] is the name of the value first + i.
template <class E, size_t N>
void GetEnum(const json& f, const char* key, E& out, int first, const std::array<const char*, N>& names) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v < first || v >= first + int64_t(N)) throw Bad(key, "is out of range");
        out = E(int(v));
        return;
    }
    if (!it->is_string()) throw Bad(key, "must be a name");
    const std::string s = it->get<std::string>();
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) {
            out = E(first + int(i));
            return;
        }
    throw std::runtime_error(std::string("\"") + key + "\": unknown value \"" + s + "\"");
}

template <class E, size_t N>
const char* EnumName(E e, int first, const std::array<const char*, N>& names) {
    const int i = int(e) - first;
    return i >= 0 && i < int(N) ? names[size_t(i)] : names[0];
}

constexpr std::array<const char*, 2> kAniTypes{"NONE", "ScaleAni"};

std::vector<engine::Ref<engine::Object>> GetAssets(const json& f, const char* key, engine::TemplateReadContext& ctx) {
    std::vector<engine::Ref<engine::Object>> out;
    for (const auto& ref : GetTexts(f, key)) out.emplace_back(ctx.ResolveAsset(ref, nullptr));
    return out;
}

json Assets(const std::vector<engine::Ref<engine::Object>>& list, engine::TemplateWriteContext& ctx) {
    json a = json::array();
    for (const auto& o : list) a.push_back(ctx.ReferenceTo(o.get()));
    return a;
}

void ReadCS(CSUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
    ReadUIBaseFields(w, f, ctx);
    GetEnum(f, "AniType", w.AniType, 0, kAniTypes);
}

void WriteCS(const CSUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
    WriteUIBaseFields(w, f, ctx);
    f["AniType"] = EnumName(w.AniType, 0, kAniTypes);
}

}  // namespace

void RegisterWindowClasses() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<CSUIBase>(ReadCS, WriteCS);
    r.Register<BridgeUIBase>(
        [](BridgeUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
            ReadCS(w, f, ctx);
            GetText(f, "LuaClass", w.LuaClass);
            GetText(f, "SerializeData", w.SerializeData);
            if (f.contains("SerializeObjects")) w.SerializeObjects = GetAssets(f, "SerializeObjects", ctx);
        },
        [](const BridgeUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
            WriteCS(w, f, ctx);
            f["LuaClass"] = w.LuaClass;
            f["SerializeData"] = w.SerializeData;
            if (!w.SerializeObjects.empty()) f["SerializeObjects"] = Assets(w.SerializeObjects, ctx);
        });
    r.Register<LuaUIBase>(
        [](LuaUIBase& w, const json& f, engine::TemplateReadContext& ctx) {
            ReadUIBaseFields(w, f, ctx);
            GetText(f, "luaScriptPath", w.luaScriptPath);
        },
        [](const LuaUIBase& w, json& f, engine::TemplateWriteContext& ctx) {
            WriteUIBaseFields(w, f, ctx);
            f["luaScriptPath"] = w.luaScriptPath;
        });
    r.Register<UIObjects>(
        [](UIObjects& o, const json& f, engine::TemplateReadContext&) {
            o.pendingPaths = GetTexts(f, "ObjectList");
            o.ObjectList.clear();
            o.NameList = GetTexts(f, "NameList");
        },
        [](const UIObjects& o, json& f, engine::TemplateWriteContext&) {
            json paths = json::array();
            if (!o.pendingPaths.empty())
                for (const auto& p : o.pendingPaths) paths.push_back(p);
            else
                for (const auto& node : o.ObjectList) paths.push_back(o.PathOf(node.get()));
            f["ObjectList"] = paths;
            f["NameList"] = o.NameList;
        });
}

}  // namespace framework

#include "services/config/ClientSettings.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "platform/core/Guard.h"

namespace services {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    Values values;
    std::set<std::string, std::less<>> warned;  // keys of the wrong type already reported
};

SettingsState& State() {
    static SettingsState s;
    return s;
}

// Nested objects flatten to dotted keys; scalars keep their JSON text form (strings unquoted).
// The walk keeps its own stack and one key buffer that grows and shrinks with the depth, so the
// work is the size of the keys it writes, whatever the nesting.
Values Flatten(const nlohmann::json& root) {
    Values out;
    struct Level {
        nlohmann::json::const_iterator it, end;
        size_t keyLength;  // of the key buffer before this level's member names
    };
    std::vector<Level> stack;
    std::string key;
    stack.push_back({root.cbegin(), root.cend(), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.it == level.end) {
            stack.pop_back();
            continue;
        }
        const std::string& name = level.it.key();  // keys and values live in root
        const nlohmann::json& value = *level.it;
        ++level.it;
        key.resize(level.keyLength);
        if (level.keyLength > 0) key += '.';
        key += name;
        if (value.is_object()) {
            stack.push_back({value.cbegin(), value.cend(), key.size()});
        } else if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (!value.is_null()) {
            out[key] = value.dump();  // a scalar or an array, which is bounded by the parse depth
        }
    }
    return out;
}

bool Apply(std::string_view text, const std::string& path) {
    const std::string source = path.empty() ? std::string("settings text") : path;
    std::string error;
    auto j = engine::ParseJson(text, &error);
    GUARD_OR_RETURN(engine::Debug::LogError, !j.is_discarded() && j.is_object(), "ClientSettings",
                    source + " is not a JSON object" + (error.empty() ? std::string() : " (" + error + ")"), false);
    Values values = Flatten(j);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values = std::move(values);
    s.warned.clear();
    s.path = path;
    s.loaded = true;
    return true;
}

// Says once per key and load that a setting has the wrong type and what is used instead. The
// value itself is left out: it may be a secret.
void WarnWrongType(std::string_view key, const char* wanted, const std::string& used) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.warned.emplace(key).second) return;
    }
    engine::Debug::LogWarning("ClientSettings: the setting \"" + std::string(key) + "\" is not " + wanted + "; using " +
                              used + " instead");
}

}  // namespace

bool ClientSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    GUARD_OR_RETURN(engine::Debug::LogError, in, "ClientSettings", "cannot read " + path, false);
    std::stringstream ss;
    ss << in.rdbuf();
    return Apply(ss.str(), path);
}

bool ClientSettings::LoadFromText(std::string_view jsonText) { return Apply(jsonText, ""); }

bool ClientSettings::EnsureLoaded() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.loaded) return true;
    }
    return Load(DefaultPath());
}

// The settings are installed beside the program: <prefix>/bin/<program> and
// <prefix>/share/gamehall/settings/client.json. The build tree has the same layout (build/bin,
// build/tests and build/share), so tests, the runner and an installed client all find theirs.
std::string ClientSettings::DefaultPath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "client.json";
    return (exe.parent_path().parent_path() / "share/gamehall/settings/client.json").lexically_normal().string();
}

bool ClientSettings::Has(std::string_view key) {
    EnsureLoaded();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

std::string ClientSettings::GetString(std::string_view key, std::string_view fallback) {
    EnsureLoaded();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    return it == s.values.end() ? std::string(fallback) : it->second;
}

int ClientSettings::GetInt(std::string_view key, int fallback) {
    if (!Has(key)) return fallback;
    std::string v = GetString(key, "");
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        if (used == v.size()) return n;
    } catch (const std::exception&) {
    }
    WarnWrongType(key, "a whole number", std::to_string(fallback));
    return fallback;
}

bool ClientSettings::GetBool(std::string_view key, bool fallback) {
    if (!Has(key)) return fallback;
    std::string v = GetString(key, "");
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    WarnWrongType(key, "true or false", fallback ? "true" : "false");
    return fallback;
}

void ClientSettings::Set(std::string_view key, std::string_view value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = true;
    s.values[std::string(key)] = std::string(value);
}

const std::string& ClientSettings::LoadedPath() { return State().path; }

void ClientSettings::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.path.clear();
    s.values.clear();
    s.warned.clear();
}

}  // namespace services

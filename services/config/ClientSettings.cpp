#include "services/config/ClientSettings.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Debug.h"

#ifndef CLIENT_SETTINGS_FILE
#define CLIENT_SETTINGS_FILE "client.json"
#endif

namespace services {
namespace {

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    std::map<std::string, std::string, std::less<>> values;
};

SettingsState& State() {
    static SettingsState s;
    return s;
}

// Nested objects flatten to dotted keys; scalars keep their JSON text form (strings unquoted).
void Flatten(const nlohmann::json& j, const std::string& prefix, std::map<std::string, std::string, std::less<>>& out) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) Flatten(v, prefix.empty() ? k : prefix + "." + k, out);
    } else if (j.is_string()) {
        out[prefix] = j.get<std::string>();
    } else if (!j.is_null()) {
        out[prefix] = j.dump();
    }
}

bool Apply(std::string_view text, const std::string& path) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Debug::LogError("ClientSettings: " + (path.empty() ? std::string("settings text") : path) +
                                " is not a JSON object");
        return false;
    }
    std::map<std::string, std::string, std::less<>> values;
    Flatten(j, "", values);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values = std::move(values);
    s.path = path;
    s.loaded = true;
    return true;
}

}  // namespace

bool ClientSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("ClientSettings: cannot read " + path);
        return false;
    }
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

std::string ClientSettings::DefaultPath() { return CLIENT_SETTINGS_FILE; }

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
    std::string v = GetString(key, "");
    if (v.empty()) return fallback;
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        return used == v.size() ? n : fallback;
    } catch (...) {
        return fallback;
    }
}

bool ClientSettings::GetBool(std::string_view key, bool fallback) {
    std::string v = GetString(key, "");
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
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
}

}  // namespace services

// Device id, language, clipboard, files and the message routing key.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/constants/Const.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/codec/Base64.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace fishing {

namespace {
Utils::Platform& PlatformSlot() {
    static Utils::Platform platform;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { PlatformSlot() = {}; }); });
    return platform;
}

std::string RandomUuidText() {
    static std::mt19937_64 rng{std::random_device{}()};
    uint64_t hi = rng(), lo = rng();
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant 1
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return buf;
}
}  // namespace

void Utils::InstallPlatform(Platform platform) { PlatformSlot() = std::move(platform); }

std::string Utils::GetDeviceUUID() {
    std::string id = engine::PlayerPrefs::GetString("device_uuid");
    if (!id.empty()) return id;
    id = GenerateDeviceUUID();
    engine::PlayerPrefs::SetString("device_uuid", id);
    engine::PlayerPrefs::Save();
    return id;
}

std::string Utils::GenerateDeviceUUID() { return GetMd5(RandomUuidText()).substr(0, 32); }

std::string Utils::GetLang() { return Global::lang; }

bool Utils::InitLang() {
    std::string lang = engine::PlayerPrefs::GetString("lang");
    if (lang.empty() && PlatformSlot().langType) lang = PlatformSlot().langType();
    if (lang.empty()) return false;
    Global::lang = lang;
    return true;
}

void Utils::SetLang(const std::string& code) {
    Global::lang = code;
    engine::PlayerPrefs::SetString("lang", code);
    engine::PlayerPrefs::Save();
}

void Utils::CopyToClipboard(const std::string& text) {
    if (PlatformSlot().writeClipboard) PlatformSlot().writeClipboard(text);
    if (PlatformSlot().messageTip) PlatformSlot().messageTip(Config::Str("string_guanzhugongzhonghao"), 2.0f);
}

void Utils::GetAllFiles(const std::string& folder, std::vector<std::string>& list) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) folders.push_back(it->path());
        else if (it->path().extension() != ".meta") files.push_back(it->path());
    }
    // Sorted: a directory listing's own order differs between file systems.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : files) list.push_back(f.string());
    for (const auto& d : folders) GetAllFiles(d.string(), list);
}

std::vector<uint8_t> Utils::DecodeBase64(const std::string& text) { return engine::Base64::Decode(text); }

std::vector<int> Utils::StrArr2IntArr(const std::vector<std::string>& texts) {
    std::vector<int> out;
    out.reserve(texts.size());
    for (const auto& t : texts) {
        int v = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        out.push_back(ec == std::errc() && p == t.data() + t.size() ? v : 0);
    }
    return out;
}

void Utils::killProcess(const std::string&) {
    if (PlatformSlot().quit) PlatformSlot().quit();
    else engine::Engine::Quit();
}

void Utils::Test() { engine::Debug::Log("Utils Test"); }

std::string Utils::GetCmdAction(const nlohmann::json& message) {
    std::string cmd;
    if (auto it = message.find("cmd"); message.is_object() && it != message.end() && it->is_string())
        cmd = it->get<std::string>();
    if (!message.is_object()) return cmd;
    auto result = message.find("result");
    if (result == message.end() || !result->is_object()) return cmd;
    auto action = result->find("action");
    if (action == result->end() || !action->is_string()) return cmd;
    return cmd + "_" + action->get<std::string>();
}

std::array<float, 4> Utils::GetWebViewFrame(engine::Vector2 bl, engine::Vector2 tr) {
    const engine::Vector2 size = PlatformSlot().displayMetrics ? PlatformSlot().displayMetrics() : engine::Vector2{};
    const float w = static_cast<float>(Const::DESIGN_WIDTH), h = static_cast<float>(Const::DESIGN_HEIGHT);
    return {size.x * (bl.x + w / 2) / w, size.y * (h - (tr.y + h / 2)) / h, size.x * (tr.x - bl.x) / w,
            size.y * (tr.y - bl.y) / h};
}

}  // namespace fishing

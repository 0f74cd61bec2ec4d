#include "startup/boot/ResourceWindowHelper.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "framework/logging/CompositeFormat.h"
#include "platform/core/Application.h"

namespace startup {

using fishing::GameLogger;

namespace {

std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(sep, start);
        out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

const LangeTable* Find(std::unordered_map<std::string, LangeTable>& map, std::string_view key) {
    auto it = map.find(std::string(key));
    if (it != map.end()) return &it->second;
    GameLogger::LogError("Not found boot lang config key : " + std::string(key));
    return nullptr;
}

const std::string& Pick(const LangeTable& t) {
    if (fishing::Global::lang == "EN") return t.EN;
    if (fishing::Global::lang == "TW") return t.TW;
    return t.CN;
}

}  // namespace

std::unordered_map<std::string, LangeTable>& ResourceWindowHelper::tables() {
    static std::unordered_map<std::string, LangeTable> map(100);
    return map;
}

void ResourceWindowHelper::InitLang() {
    const std::filesystem::path path =
        std::filesystem::path(engine::Application::streamingAssetsPath()) / (std::string(kResource) + ".txt");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxBytes) {
        GameLogger::LogError("boot lang table unreadable: " + path.string());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    InitLangFrom(text);
}

void ResourceWindowHelper::InitLangFrom(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (char c : raw)
        if (c != '\r') text.push_back(c);
    auto lines = Split(text, '\n');
    auto& map = tables();
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const auto cols = Split(lines[i], '\t');
        if (cols.size() < 4) {
            GameLogger::LogError("boot lang line " + std::to_string(i + 1) + " has " + std::to_string(cols.size()) +
                                 " columns, skipped");
            continue;
        }
        const std::string key(cols[0]);
        if (map.contains(key)) {
            GameLogger::LogError("boot lang key repeated on line " + std::to_string(i + 1) + ", skipped: " + key);
            continue;
        }
        map.emplace(key, LangeTable(std::string(cols[1]), std::string(cols[2]), std::string(cols[3])));
    }
}

std::string ResourceWindowHelper::GetLang(std::string_view key) {
    const LangeTable* t = Find(tables(), key);
    return t ? Pick(*t) : std::string();
}

std::string ResourceWindowHelper::GetLang(std::string_view key, const engine::Value& arg0) {
    const LangeTable* t = Find(tables(), key);
    if (!t) return {};
    try {
        return framework::FormatComposite(Pick(*t), {arg0});
    } catch (const std::invalid_argument& e) {
        GameLogger::LogError("boot lang text of " + std::string(key) + " is no format: " + e.what());
        return Pick(*t);
    }
}

void ResourceWindowHelper::clear() {
    tables() = std::unordered_map<std::string, LangeTable>(100);
}

}  // namespace startup

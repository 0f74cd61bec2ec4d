#include "fishing/foundation/assets/PrefabManifest.h"

#include <stdexcept>

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/AssetDefine.h"

namespace fishing {

namespace {
constexpr size_t kInitialRoom = 1000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

PrefabManifest::PrefabManifest() { _fileMapping.reserve(kInitialRoom); }

void PrefabManifest::Parse() {
    auto text = Asset::LoadTextEx(AssetDefine::PrefabManifestAssetPath);
    if (!text || text->empty())
        throw std::runtime_error(std::string("Failed Parse ") + AssetDefine::PrefabManifestAssetPath);
    ParseText(*text);
}

void PrefabManifest::ParseText(std::string_view text) {
    _fileMapping.clear();
    _order.clear();
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        line.clear();
        for (char c : text.substr(start, end - start))
            if (c != '\r') line.push_back(c);
        start = end + 1;

        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.starts_with("//")) continue;
        size_t tab = trimmed.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view name = trimmed.substr(0, tab);
        std::string_view rest = trimmed.substr(tab + 1);
        std::string_view path = rest.substr(0, rest.find('\t'));
        auto [it, added] = _fileMapping.emplace(std::string(name), std::string(path));
        if (!added) throw std::runtime_error("Found same prefab name : " + std::string(name));
        _order.push_back(&it->second);
    }
}

void PrefabManifest::Release() {
    _fileMapping = {};
    _order = {};
    _fileMapping.reserve(kInitialRoom);
}

bool PrefabManifest::TryGetValue(const std::string& key, std::string& value) const {
    auto it = _fileMapping.find(key);
    if (it == _fileMapping.end()) return false;
    value = it->second;
    return true;
}

std::vector<std::string> PrefabManifest::GetIncludeNameKeyAssetPaths(std::string_view nameKey) const {
    std::vector<std::string> paths;
    paths.reserve(10);
    for (const std::string* path : _order)
        if (path->find(nameKey) != std::string::npos) paths.push_back(*path);
    return paths;
}

}  // namespace fishing

#pragma once
// The template manifest: template name -> asset path, read from the base package's text
// "Assets/GameRes/Config/PrefabManifest.bytes". One entry per line, "name<TAB>path[<TAB>...]";
// carriage returns are dropped, lines are trimmed, and empty lines, lines starting with "//" and
// lines with fewer than two fields are skipped.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fishing {

class PrefabManifest {
public:
    PrefabManifest();

    // Throws "Failed Parse ..." when the text is missing or empty, and "Found same prefab name : "
    // on a repeated name (the entries before it stay).
    void Parse();
    // The same rules over a given text.
    void ParseText(std::string_view text);
    void Release();
    bool TryGetValue(const std::string& key, std::string& value) const;
    // Every path containing nameKey, in manifest order ("" matches all).
    std::vector<std::string> GetIncludeNameKeyAssetPaths(std::string_view nameKey) const;
    size_t Count() const { return _fileMapping.size(); }

private:
    std::unordered_map<std::string, std::string> _fileMapping;
    std::vector<const std::string*> _order;  // paths in manifest order, pointing into the map
};

}  // namespace fishing

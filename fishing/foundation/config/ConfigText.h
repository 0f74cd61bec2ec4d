#pragma once
// Where the configuration loaders get their texts. A source maps an asset path of the base
// package ("Assets/GameRes/Config/ct/ct_fish") to its text, or to nothing when there is no such
// asset; a source that cannot load an asset writes its own error line. Until another source is
// installed the texts come from the base package through the fishing asset access; tests and
// benchmarks install a folder-backed source.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fishing {

using TextSource = std::function<std::optional<std::string>(std::string_view assetPath)>;

class ConfigText {
public:
    // Texts larger than this are refused (the biggest table is a few hundred KiB).
    static constexpr size_t kMaxTextBytes = 64u << 20;

    static void Install(TextSource source);
    static void Reset();
    static std::optional<std::string> Load(std::string_view assetPath);
    // The asset path of a configuration text by the fishing folder rule (Asset::TextAssetPath).
    static std::string AssetPath(std::string_view name, std::string_view folder = "Config");

    // A source reading <root>/<asset path> from disk, logging "加载配置资源失败 : " + path when
    // the file is missing, unreadable or larger than kMaxTextBytes.
    static TextSource Folder(std::string root);
};

}  // namespace fishing

/*
 * Routes requests for configuration text through one process-wide source. Load asks the function
 * kept by Install and, while none is set, reads through Asset::LoadTextEx instead. Folder builds a
 * source that reads below a disk directory and turns each refusal into a log line plus nullopt, so
 * callers test the result rather than catch an error. The slot has no lock, so install the source
 * before other threads load.
 */
#include "fishing/foundation/config/ConfigText.h"

#include <fstream>

#include "fishing/foundation/assets/Asset.h"
#include "platform/core/Debug.h"

namespace fishing {
namespace {

TextSource& Installed() {
    static TextSource source;
    return source;
}

void LogMissing(std::string_view path) { engine::Debug::LogError("加载配置资源失败 : " + std::string(path)); }

}  // namespace

void ConfigText::Install(TextSource source) { Installed() = std::move(source); }

void ConfigText::Reset() { Installed() = nullptr; }

std::optional<std::string> ConfigText::Load(std::string_view assetPath) {
    if (!Installed()) return Asset::LoadTextEx(std::string(assetPath));
    return Installed()(assetPath);
}

std::string ConfigText::AssetPath(std::string_view name, std::string_view folder) {
    return Asset::TextAssetPath(std::string(name), std::string(folder));
}

TextSource ConfigText::Folder(std::string root) {
    return [root = std::move(root)](std::string_view assetPath) -> std::optional<std::string> {
        // Asset paths are virtual: nothing may climb out of the folder.
        if (assetPath.empty() || assetPath.front() == '/' || assetPath.find("..") != std::string_view::npos) {
            LogMissing(assetPath);
            return std::nullopt;
        }
        // Opening at the end lets tellg give the size; binary mode keeps that size equal to the
        // bytes read.
        std::ifstream in(root + "/" + std::string(assetPath), std::ios::binary | std::ios::ate);
        if (!in) {
            LogMissing(assetPath);
            return std::nullopt;
        }
        const auto size = static_cast<std::streamoff>(in.tellg());
        if (size < 0 || static_cast<uint64_t>(size) > kMaxTextBytes) {
            LogMissing(assetPath);
            return std::nullopt;
        }
        std::string text(static_cast<size_t>(size), '\0');
        // The stream still stands at the end, where the read would fail.
        in.seekg(0);
        // A short read fails here, while an empty file passes and returns an empty string, not
        // nullopt.
        if (!in.read(text.data(), size)) {
            LogMissing(assetPath);
            return std::nullopt;
        }
        return text;
    };
}

}  // namespace fishing

#pragma once
// Pictures and small JSON files from web addresses. A picture is loaded once: from the memory
// cache, else from the disk cache (<persist>/Res/Download/<hash of the URL>), else by one
// download that every requester of the URL waits on; requesters are answered in call order.
// The social network's default head picture (recognised by the MD5 of the downloaded bytes) is
// replaced by one of the hall's own pictures, picked once per URL.
//
// Every accepted request is answered exactly once: a failed download answers its waiters with
// null and forgets the URL, so the next request tries again. Downloads have a time-out, and an
// HTTP error status is a failure (an error page is never cached). File names given by scripts
// are keys inside the download folder: "..", separators and absolute names are refused.
// Transfers run as routines of this component; Clear stops them. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"

#include "platform/core/Vector2.h"

namespace engine {
class ContentSizeFitter;
class Image;
class RectTransform;
class Sprite;
class Texture2D;
class Transform;
}  // namespace engine

namespace services {

class RequestUtils : public framework::MonoSingleton<RequestUtils> {
    ENGINE_COMPONENT(RequestUtils, "RequestUtils")
public:
    using LoadEnd = std::function<void(engine::Texture2D* texture)>;
    using LoadEnd1 = std::function<void(engine::Texture2D* texture, const std::string& url)>;
    // ok, the texture (null on failure) and the bytes it was decoded from.
    using DownloadEnd = std::function<void(bool ok, std::unique_ptr<engine::Texture2D> texture,
                                           const std::vector<uint8_t>& bytes)>;
    using TextEnd = std::function<void(const std::string& text)>;

    static constexpr int kImageTimeOut = 30;  // seconds, a picture
    static constexpr int kJsonTimeOut = 30;   // seconds, a JSON file
    static constexpr size_t kMaxImageBytes = size_t{16} << 20;
    static constexpr size_t kMaxJsonBytes = size_t{16} << 20;
    static constexpr int kHallHeadPictures = 377;
    static constexpr const char* kContentKey = "urls.content";
    static constexpr const char* kAvatarHostKey = "sns.avatarHost";
    static constexpr const char* kDefaultHeadMd5Key = "sns.defaultHeadMd5";

    struct AsynImage {
        engine::Ref<engine::Image> image;
        bool bUsePngSize = false;
        LoadEnd callback;
    };

    RequestUtils();
    ~RequestUtils() override;
    void Start() override;

    void SetAsyncImage(const std::string& url, engine::Image* image, bool bUsePngSize, LoadEnd callback);
    void SetAsyncImage1(const std::string& url, engine::Image* image, bool bUsePngSize, LoadEnd1 callback);
    engine::Routine DownloadImage(std::string url, DownloadEnd completion);
    void DownloadJsonFile(const std::string& url, const std::string& downlFileName, TextEnd downloadEnd,
                          bool forceDownload);
    std::optional<std::string> GetConfigStr(const std::string& downlFileName) const;
    bool isDownFileExit(const std::string& downFileName) const;
    // "" for a refused name.
    std::string GetDwFilePath(const std::string& filename) const;
    static int64_t GetTimeStamp(bool bflag);
    // Lays out each direct child's rect at once, in child order.
    static void ReBuildLayout(engine::Transform* transform);
    // Lays the rect out at once; its (width, height), each the minimum size on an axis the
    // fitter fits to the minimum, else the preferred size.
    static engine::Vector2 GetContentSizeFitterPreferredSize(engine::RectTransform* rect,
                                                             const engine::ContentSizeFitter* fitter);
    void Clear();
    void LoadCDNCfg() {}

    const std::string& DownPath();
    // The disk cache name of a URL: two 33-times-XOR hashes over its UTF-16 units, as signed text.
    static std::string HashName(const std::string& url);
    // A key inside the download folder: no "..", separators, drive letters or control bytes.
    static bool IsSafeFileName(const std::string& name);
    static void Save2LocalPath(const std::string& path, const engine::Texture2D* texture);

    std::string cdnurl;
    std::unordered_map<std::string, std::unique_ptr<engine::Texture2D>> imageDic;
    std::unordered_map<std::string, std::string> wxUrlReplaceDic;
    size_t loadingCount() const { return _loadingcache.size(); }

private:
    engine::Routine LoadTexture(std::string url, engine::Ref<engine::Image> image, bool bUsePngSize, LoadEnd callback);
    engine::Routine LoadTexture1(std::string url, LoadEnd1 callback);
    engine::Routine DownJsonFile(std::string url, std::string name, TextEnd callback);
    // A URL's picture from the disk cache at path, else from the network (no texture: neither).
    struct PictureLoad {
        std::unique_ptr<engine::Texture2D> texture;
        std::vector<uint8_t> bytes;  // as downloaded
        bool fromDisk = false;
    };
    engine::Routine FetchPicture(std::string url, std::string path, PictureLoad& out);
    // The memory cache's texture of the URL, the fetched one unless one was there; a download
    // is written to the disk cache when it was new (or always, with saveWhenKnown).
    engine::Texture2D* Keep(const std::string& url, const std::string& path, PictureLoad& got, bool saveWhenKnown);
    // Answers the URL's waiters (null texture: the load failed) and forgets the URL.
    void _setLoadingBack(const std::string& url, engine::Texture2D* texture);
    void setImageWithTexture(engine::Image* image, engine::Texture2D* texture, bool bUsePngSize);
    engine::Sprite* SpriteOf(engine::Texture2D* texture);
    bool IsDefaultHead(const std::string& url, std::span<const uint8_t> bytes) const;
    std::string PickReplacement();

    std::string _path;
    std::unordered_map<std::string, std::vector<AsynImage>> _loadingcache;
    // One whole-texture sprite per texture, made on first use.
    std::unordered_map<const engine::Texture2D*, std::unique_ptr<engine::Sprite>> sprites_;
    // The default pictures shown while their replacement loads.
    std::unordered_map<std::string, std::unique_ptr<engine::Texture2D>> defaultPictures_;
    std::unordered_map<std::string, bool> replacementUrls_;
    std::mt19937 random_;
};

}  // namespace services

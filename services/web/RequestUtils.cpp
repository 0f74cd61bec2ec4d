#include "services/web/RequestUtils.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "framework/logging/MJDebug.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/core/Application.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/web/WebRequest.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"
#include "services/web/Http.h"

namespace services {

namespace fs = std::filesystem;
using framework::MJDebug;

namespace {

constexpr const char* kDefaultHeadMd5 = "0ec3a482b3e64821daf79125267ee08d";

std::optional<std::vector<uint8_t>> ReadBounded(const std::string& path, size_t bound) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > bound) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<size_t>(in.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

// Written beside the target, then renamed over it: a reader never sees half a file.
bool WriteWhole(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

// UTF-16 code units of UTF-8 text; a malformed sequence counts as U+FFFD.
std::vector<uint16_t> Utf16Units(const std::string& text) {
    std::vector<uint16_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        auto cont = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(1)) {
            cp = (uint32_t(c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            cp = (uint32_t(c & 0x0F) << 12) | (uint32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            cp = (uint32_t(c & 0x07) << 18) | (uint32_t(s[i + 1] & 0x3F) << 12) | (uint32_t(s[i + 2] & 0x3F) << 6) |
                 (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(cp));
        }
    }
    return out;
}

}  // namespace

RequestUtils::RequestUtils() : random_(std::random_device{}()) {
    cdnurl = ClientSettings::GetString(kContentKey, "");
}

RequestUtils::~RequestUtils() = default;

void RequestUtils::Start() { DownPath(); }

const std::string& RequestUtils::DownPath() {
    if (_path.empty()) {
        _path = engine::Application::persistentDataPath() + "/Res/Download/";
        std::error_code ec;
        fs::create_directories(_path, ec);
    }
    return _path;
}

std::string RequestUtils::HashName(const std::string& url) {
    uint32_t h1 = 5381, h2 = 5381;
    const auto units = Utf16Units(url);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t& h = (i % 2 == 0) ? h1 : h2;
        h = (h * 33u) ^ units[i];
    }
    const uint32_t hash = h1 + h2 * 1566083941u;
    return std::to_string(static_cast<int32_t>(hash));
}

bool RequestUtils::IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
    return name.find("..") == std::string::npos;
}

std::string RequestUtils::GetDwFilePath(const std::string& filename) const {
    if (!IsSafeFileName(filename)) return {};
    return const_cast<RequestUtils*>(this)->DownPath() + filename;
}

bool RequestUtils::isDownFileExit(const std::string& downFileName) const {
    const std::string path = GetDwFilePath(downFileName);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::string> RequestUtils::GetConfigStr(const std::string& downlFileName) const {
    if (!isDownFileExit(downlFileName)) return std::nullopt;
    auto bytes = ReadBounded(GetDwFilePath(downlFileName), kMaxJsonBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

int64_t RequestUtils::GetTimeStamp(bool bflag) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(us) / (bflag ? 1e6 : 1e3)));
}

void RequestUtils::ReBuildLayout(engine::Transform* transform) {
    if (!transform) return;
    for (size_t i = 0; i < transform->childCount(); ++i)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(dynamic_cast<engine::RectTransform*>(transform->GetChild(i)));
}

engine::Vector2 RequestUtils::GetContentSizeFitterPreferredSize(engine::RectTransform* rect,
                                                                const engine::ContentSizeFitter* fitter) {
    if (!rect) return {};
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    using Axis = engine::RectTransform::Axis;
    using Fit = engine::ContentSizeFitter::FitMode;
    auto size = [&](Axis axis, Fit mode) {
        return mode == Fit::MinSize ? engine::LayoutUtility::GetMinSize(*rect, axis)
                                    : engine::LayoutUtility::GetPreferredSize(*rect, axis);
    };
    return {size(Axis::Horizontal, fitter ? fitter->horizontalFit : Fit::PreferredSize),
            size(Axis::Vertical, fitter ? fitter->verticalFit : Fit::PreferredSize)};
}

void RequestUtils::Clear() {
    StopAllCoroutines();
    // The stopped downloads will never answer: their URLs are not loading any more.
    _loadingcache.clear();
    imageDic.clear();
    wxUrlReplaceDic.clear();
    replacementUrls_.clear();
    defaultPictures_.clear();
    sprites_.clear();
}

void RequestUtils::Save2LocalPath(const std::string& path, const engine::Texture2D* texture) {
    if (!texture) return;
    const auto png = engine::ImageCodec::EncodeToPNG(*texture);
    if (png.empty() || !WriteWhole(path, png)) MJDebug::LogError("cannot write the picture {0}", {engine::Value(path)});
}

// ---- pictures ----

void RequestUtils::SetAsyncImage(const std::string& url, engine::Image* image, bool bUsePngSize, LoadEnd callback) {
    MJDebug::Log("MJDebugHTTP: " + std::string(Http::UrlForLog(url)));
    if (url.empty()) return;
    StartCoroutine(LoadTexture(url, engine::Ref<engine::Image>(image), bUsePngSize, std::move(callback)));
}

void RequestUtils::SetAsyncImage1(const std::string& url, engine::Image*, bool, LoadEnd1 callback) {
    if (url.empty()) return;
    StartCoroutine(LoadTexture1(url, std::move(callback)));
}

engine::Sprite* RequestUtils::SpriteOf(engine::Texture2D* texture) {
    auto& s = sprites_[texture];
    if (!s) s = engine::Sprite::Create(texture, texture->name());
    return s.get();
}

void RequestUtils::setImageWithTexture(engine::Image* image, engine::Texture2D* texture, bool bUsePngSize) {
    if (!image || !texture) return;
    image->set_sprite(SpriteOf(texture));
    image->preserveAspect = true;
    if (bUsePngSize) image->SetNativeSize();
}

void RequestUtils::_setLoadingBack(const std::string& url, engine::Texture2D* texture) {
    auto it = _loadingcache.find(url);
    if (it == _loadingcache.end()) return;
    // Taken out first: a callback may ask for the URL again.
    auto waiters = std::move(it->second);
    _loadingcache.erase(it);
    for (auto& w : waiters) {
        if (texture) setImageWithTexture(w.image.get(), texture, w.bUsePngSize);
        if (w.callback) w.callback(texture);
    }
}

bool RequestUtils::IsDefaultHead(const std::string& url, std::span<const uint8_t> bytes) const {
    const std::string host = ClientSettings::GetString(kAvatarHostKey, "");
    if (host.empty() || url.find(host + "/mmopen") == std::string::npos) return false;
    if (replacementUrls_.count(url)) return false;  // a hall picture is never replaced again
    return MD5::ComputeHashString(bytes) == ClientSettings::GetString(kDefaultHeadMd5Key, kDefaultHeadMd5);
}

std::string RequestUtils::PickReplacement() {
    std::uniform_int_distribution<int> pick(1, kHallHeadPictures);
    return cdnurl + "headimg/headimg_" + std::to_string(pick(random_)) + ".jpg";
}

engine::Routine RequestUtils::DownloadImage(std::string url, DownloadEnd completion) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(kImageTimeOut);
    request->SetMaxBodyBytes(kMaxImageBytes);
    request->Send();
    co_await *request;
    std::unique_ptr<engine::Texture2D> texture;
    std::vector<uint8_t> bytes;
    if (request->HasError()) {
        MJDebug::LogError("{0}: {1}", {engine::Value(std::string(Http::UrlForLog(url))), engine::Value(request->error())});
    } else {
        bytes = request->data();
        std::string why;
        texture = engine::Texture2D::Decode(bytes, std::string(Http::UrlForLog(url)), &why);
        if (!texture) MJDebug::LogError("{0}: {1}", {engine::Value(std::string(Http::UrlForLog(url))), engine::Value(why)});
    }
    request.reset();
    const bool ok = texture != nullptr;
    if (completion) completion(ok, std::move(texture), bytes);
}

engine::Routine RequestUtils::FetchPicture(std::string url, std::string path, PictureLoad& out) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        if (auto bytes = ReadBounded(path, kMaxImageBytes)) {
            if ((out.texture = engine::Texture2D::Decode(*bytes, std::string(Http::UrlForLog(url))))) {
                out.fromDisk = true;
                co_return;
            }
        }
    }
    // Not on disk, or not readable there: the network.
    co_await DownloadImage(url, [&out](bool, std::unique_ptr<engine::Texture2D> t, const std::vector<uint8_t>& b) {
        out.texture = std::move(t);
        out.bytes = b;
    });
}

engine::Texture2D* RequestUtils::Keep(const std::string& url, const std::string& path, PictureLoad& got,
                                      bool saveWhenKnown) {
    auto [it, added] = imageDic.try_emplace(url, std::move(got.texture));
    if (!got.fromDisk && (added || saveWhenKnown)) Save2LocalPath(path, it->second.get());
    return it->second.get();
}

engine::Routine RequestUtils::LoadTexture(std::string url, engine::Ref<engine::Image> image, bool bUsePngSize,
                                          LoadEnd callback) {
    if (auto r = wxUrlReplaceDic.find(url); r != wxUrlReplaceDic.end()) url = r->second;
    if (auto hit = imageDic.find(url); hit != imageDic.end()) {
        setImageWithTexture(image.get(), hit->second.get(), bUsePngSize);
        if (callback) callback(hit->second.get());
        co_return;
    }
    if (auto loading = _loadingcache.find(url); loading != _loadingcache.end()) {
        loading->second.push_back({image, bUsePngSize, std::move(callback)});
        co_return;
    }
    _loadingcache[url].push_back({image, bUsePngSize, std::move(callback)});
    const std::string path = DownPath() + HashName(url);
    PictureLoad got;
    co_await FetchPicture(url, path, got);
    if (!got.texture) {
        _setLoadingBack(url, nullptr);
        co_return;
    }
    if (!got.fromDisk && IsDefaultHead(url, got.bytes)) {
        auto& replacement = wxUrlReplaceDic[url];
        if (replacement.empty()) replacement = PickReplacement();
        replacementUrls_[replacement] = true;
        const std::string target = replacement;
        auto waiters = std::move(_loadingcache[url]);
        _loadingcache.erase(url);
        auto& shown = defaultPictures_[url];
        shown = std::move(got.texture);
        // The default picture shows at once; each waiter is answered by the hall picture.
        for (auto& w : waiters) {
            setImageWithTexture(w.image.get(), shown.get(), w.bUsePngSize);
            StartCoroutine(LoadTexture(target, w.image, w.bUsePngSize, std::move(w.callback)));
        }
        co_return;
    }
    _setLoadingBack(url, Keep(url, path, got, false));
}

engine::Routine RequestUtils::LoadTexture1(std::string url, LoadEnd1 callback) {
    if (auto hit = imageDic.find(url); hit != imageDic.end()) {
        if (callback) callback(hit->second.get(), url);
        co_return;
    }
    LoadEnd answer = [callback = std::move(callback), url](engine::Texture2D* t) {
        if (callback) callback(t, url);
    };
    if (auto loading = _loadingcache.find(url); loading != _loadingcache.end()) {
        loading->second.push_back({nullptr, false, std::move(answer)});
        co_return;
    }
    _loadingcache[url].push_back({nullptr, false, std::move(answer)});
    const std::string path = DownPath() + HashName(url);
    PictureLoad got;
    co_await FetchPicture(url, path, got);
    // The texture-only road writes what it downloaded even when the URL was known.
    _setLoadingBack(url, got.texture ? Keep(url, path, got, true) : nullptr);
}

// ---- JSON files ----

void RequestUtils::DownloadJsonFile(const std::string& url, const std::string& downlFileName, TextEnd downloadEnd,
                                    bool forceDownload) {
    if (!IsSafeFileName(downlFileName)) {
        MJDebug::LogError("DownloadJsonFile: refused file name {0}", {engine::Value(downlFileName)});
        return;
    }
    auto cached = forceDownload ? std::nullopt : GetConfigStr(downlFileName);
    if (!cached) {
        StartCoroutine(DownJsonFile(url, downlFileName, std::move(downloadEnd)));
        return;
    }
    if (downloadEnd) downloadEnd(*cached);
}

engine::Routine RequestUtils::DownJsonFile(std::string url, std::string name, TextEnd callback) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(kJsonTimeOut);
    request->SetMaxBodyBytes(kMaxJsonBytes);
    request->Send();
    co_await *request;
    if (request->HasError()) {
        // An HTTP error status too: an error page is not the file.
        MJDebug::LogError("webRequest Error:" + request->error());
        co_return;
    }
    const std::vector<uint8_t> body = request->data();
    request.reset();
    if (callback) {
        callback(std::string(body.begin(), body.end()));
        co_return;
    }
    if (!WriteWhole(DownPath() + name, body)) MJDebug::LogError("cannot write {0}", {engine::Value(DownPath() + name)});
}

}  // namespace services

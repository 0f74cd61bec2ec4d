#include "services/lua/CommonInterfaceToLua.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unicode/uchar.h>

#include "framework/assets/AtlasManager.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/Texture2D.h"
#include "platform/packages/AssetHandles.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WWWForm.h"
#include "services/assets/MJAsset.h"
#include "services/account/AccountData.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/net/SocketConnect.h"
#include "services/web/Http.h"

namespace services {

namespace {

// A tag download of the hall package.
class PackageTagDownloader final : public CommonInterfaceToLua::TagDownloader {
public:
    explicit PackageTagDownloader(std::shared_ptr<engine::ResourceDownloaderOperation> d) : d_(std::move(d)) {}
    int64_t TotalDownloadCount() const override { return d_->TotalDownloadCount(); }
    int64_t TotalDownloadBytes() const override { return d_->TotalDownloadBytes(); }
    void Begin(std::function<void(int64_t)> progress, std::function<void(bool)> finish) override {
        d_->OnDownloadProgressCallback = [progress](int32_t, int32_t, int64_t, int64_t current) { progress(current); };
        d_->OnDownloadOverCallback = std::move(finish);
        d_->BeginDownload();
    }

private:
    std::shared_ptr<engine::ResourceDownloaderOperation> d_;
};

// The sprites made over whole textures for the scripts, one per texture while it lives. An
// entry whose texture was unloaded is dropped when the cache has doubled since the last sweep,
// so the cache stays in proportion to the live textures.
class TextureSpriteCache {
public:
    engine::Sprite* For(engine::Texture2D* texture) {
        auto it = sprites_.find(texture);
        if (it != sprites_.end() && it->second.texture) return it->second.sprite.get();
        if (sprites_.size() >= 2 * swept_) {
            std::erase_if(sprites_, [](const auto& e) { return !e.second.texture; });
            swept_ = std::max<size_t>(sprites_.size(), 16);
        }
        auto sprite = std::make_unique<engine::Sprite>(texture->name(), engine::Ref<engine::Texture2D>(texture),
                                                       engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                                    static_cast<float>(texture->height())),
                                                       engine::Vector2(0.5f, 0.5f));
        engine::Sprite* out = sprite.get();
        sprites_[texture] = Entry{engine::Ref<engine::Texture2D>(texture), std::move(sprite)};
        return out;
    }
    void Clear() {
        sprites_.clear();
        swept_ = 16;
    }

private:
    struct Entry {
        engine::Ref<engine::Texture2D> texture;
        std::unique_ptr<engine::Sprite> sprite;
    };
    std::unordered_map<const engine::Texture2D*, Entry> sprites_;
    size_t swept_ = 16;
};

TextureSpriteCache& TextureSprites() {
    static TextureSpriteCache cache;
    return cache;
}

// What the entries use unless another component installs its own: the hall asset facade, the
// hall package and the atlas manager.
CommonInterfaceToLua::Hooks DefaultHooks() {
    CommonInterfaceToLua::Hooks h;
    h.loadAsset = [](const std::string& path, bool keep, CommonInterfaceToLua::HandleCallback done) {
        MJAsset::LoadAssetObject(path, [done](const MJAsset::Handle& handle) { done(handle); }, keep);
    };
    h.getSpriteAtlas = [](const std::string& tag) -> engine::Value {
        auto* atlases = framework::AtlasManager::GetInstance();
        if (!atlases) return {};
        try {
            return engine::Value(atlases->getSpriteAtlas(tag));
        } catch (const std::out_of_range&) {
            return {};  // a tag the manager does not know
        }
    };
    h.spriteFromTexture = [](const engine::Value& asset) -> engine::Value {
        engine::Object* o = asset.isObject() ? asset.AsObject() : nullptr;
        if (!o || std::strcmp(o->GetTypeName(), engine::Texture2D::kTypeName) != 0) return {};
        return engine::Value(TextureSprites().For(static_cast<engine::Texture2D*>(o)));
    };
    h.loadSprite = [](const std::string& path, CommonInterfaceToLua::ObjectCallback done) {
        MJAsset::LoadSprite(path, [done](engine::Sprite* sprite) { done(engine::Value(sprite)); });
    };
    h.createDownloader = [](const std::vector<std::string>& tags, int parallel, int retries,
                            int timeout) -> std::unique_ptr<CommonInterfaceToLua::TagDownloader> {
        engine::ResourcePackage* package = MJAsset::Package();
        if (!package) return nullptr;
        return std::make_unique<PackageTagDownloader>(package->CreateResourceDownloader(tags, parallel, retries, timeout));
    };
    return h;
}

CommonInterfaceToLua::Hooks& HookTable() {
    static CommonInterfaceToLua::Hooks h = DefaultHooks();
    return h;
}

template <class F>
bool Hooked(const F& f, const char* what) {
    if (f) return true;
    framework::MJDebug::LogWarning("{0}: not available in this build", {what});
    return false;
}

// One code point from UTF-8 at s[i], advancing i; -1 for a byte sequence that is not UTF-8
// (i then advances by one byte).
int32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return -1;
    }
    int32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr int32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += static_cast<size_t>(len);
    return cp;
}

}  // namespace

CommonInterfaceToLua::Hooks& CommonInterfaceToLua::hooks() { return HookTable(); }

CommonInterfaceToLua::Device& CommonInterfaceToLua::device() {
    static Device d;
    return d;
}

void CommonInterfaceToLua::Reset() {
    HookTable() = DefaultHooks();
    TextureSprites().Clear();
    device() = Device{};
    Requirestr.clear();
}

void CommonInterfaceToLua::SocketConnect_reConnect() { SocketConnect::Instance()->reConnect(); }
bool CommonInterfaceToLua::SocketConnect_isConnectSuccess() { return SocketConnect::Instance()->isConnectSuccess(); }
void CommonInterfaceToLua::SocketConnect_setLockState(int state) { SocketConnect::Instance()->setLockState(state != 0); }

void CommonInterfaceToLua::Http_HttpPost(const std::string& url, const engine::Args& formFields, TextCallback callback,
                                         int timeOut) {
    // The form comes from a script as a sequence of name, value, name, value, ...
    engine::WWWForm form;
    for (size_t i = 0; i + 1 < formFields.size(); i += 2) form.AddField(formFields[i].ToString(), formFields[i + 1].ToString());
    Http::Instance()->HttpPost(url, form, std::move(callback), timeOut);
}

void CommonInterfaceToLua::Http_HttpGet(const std::string& url, TextCallback callback, int timeOut) {
    Http::Instance()->HttpGet(url, std::move(callback), timeOut);
}

std::string CommonInterfaceToLua::GetNetType() {
    switch (device().reachability) {
        case Reachability::NotReachable: return "0";
        case Reachability::ViaLocalAreaNetwork: return "1";
        case Reachability::ViaCarrierDataNetwork:
        default: return "4";
    }
}

engine::Value CommonInterfaceToLua::getSpriteAtlas(const std::string& tag) {
    auto& h = hooks().getSpriteAtlas;
    return Hooked(h, "getSpriteAtlas") ? h(tag) : engine::Value();
}

void CommonInterfaceToLua::LoadImageRes(const std::string& path, ObjectCallback callback) {
    if (!Hooked(hooks().loadAsset, "LoadImageRes")) return;
    hooks().loadAsset(path, false, [callback](const std::shared_ptr<engine::AssetHandle>& handle) {
        if (!callback) return;
        auto& toSprite = hooks().spriteFromTexture;
        const engine::Value asset(handle ? handle->AssetObject() : nullptr);
        callback(toSprite ? toSprite(asset) : engine::Value());
    });
}

void CommonInterfaceToLua::LoadSprite(const std::string& path, ObjectCallback callback) {
    if (!Hooked(hooks().loadSprite, "LoadSprite")) return;
    hooks().loadSprite(path, [callback](const engine::Value& sprite) {
        if (callback) callback(sprite);
    });
}

void CommonInterfaceToLua::PreloadAssetBundle(const std::string& abpath, HandleCallback handler) {
    if (!Hooked(hooks().loadAsset, "PreloadAssetBundle")) return;
    hooks().loadAsset(abpath, true, [abpath, handler](const std::shared_ptr<engine::AssetHandle>& handle) {
        framework::MJDebug::Log("预加载资源成功{0}", {abpath});
        if (handler) handler(handle);
    });
}

void CommonInterfaceToLua::LoadAssetBundle(const std::string& abpath, HandleCallback handler) {
    if (!Hooked(hooks().loadAsset, "LoadAssetBundle")) return;
    hooks().loadAsset(abpath, false, [handler](const std::shared_ptr<engine::AssetHandle>& handle) {
        if (handler) handler(handle);
    });
}

engine::Value CommonInterfaceToLua::CreateRenderTexture() {
    auto& h = hooks().createRenderTexture;
    return Hooked(h, "CreateRenderTexture") ? h(kRenderTextureWidth, kRenderTextureHeight, kRenderTextureDepth)
                                            : engine::Value();
}

int64_t CommonInterfaceToLua::GetDownCountTags(const std::vector<std::string>& tags) {
    auto& h = hooks().createDownloader;
    if (!Hooked(h, "GetDownCountTags")) return 0;
    auto d = h(tags, kDownloadParallel, kDownloadRetries, kDownloadTimeoutSeconds);
    return d ? d->TotalDownloadCount() : 0;
}

void CommonInterfaceToLua::DownTags(const std::vector<std::string>& tags, std::function<void(double)> OnProgress,
                                    std::function<void(bool)> OnFinish) {
    auto& h = hooks().createDownloader;
    std::shared_ptr<TagDownloader> d;
    if (Hooked(h, "DownTags")) d = h(tags, kDownloadParallel, kDownloadRetries, kDownloadTimeoutSeconds);
    if (!d) {
        if (OnFinish) OnFinish(false);
        return;
    }
    if (d->TotalDownloadCount() == 0) {
        if (OnFinish) OnFinish(true);
        return;
    }
    // The downloader lives until it has finished.
    d->Begin(
        [d = d.get(), OnProgress](int64_t current) {
            const int64_t total = d->TotalDownloadBytes();
            if (OnProgress) OnProgress(total > 0 ? static_cast<double>(current) / static_cast<double>(total) : 0.0);
        },
        [keep = d, OnFinish](bool success) mutable {
            if (OnFinish) OnFinish(success);
            keep.reset();
        });
}

std::string CommonInterfaceToLua::Application_Version() { return Configs::UdVersion; }
int CommonInterfaceToLua::getUIkg() { return Configs::uikg; }
bool CommonInterfaceToLua::isShowFirends() { return MjConfigs::isShowFirends; }
bool CommonInterfaceToLua::isShowAuthentication() { return MjConfigs::isShowAuthentication; }
bool CommonInterfaceToLua::isShowCustomerService() { return MjConfigs::isShowCustomerService(); }
std::string CommonInterfaceToLua::LoginType() { return MjConfigs::LoginType; }
bool CommonInterfaceToLua::isRecordVideo() { return MjConfigs::isRec; }
std::string CommonInterfaceToLua::getAddress() { return AccountData::Instance()->m_city; }
void CommonInterfaceToLua::getCity() { AccountData::Instance()->getCity(); }
double CommonInterfaceToLua::getSystemInfo_batteryLevel() { return device().batteryLevel; }
bool CommonInterfaceToLua::getSystemInfo_batteryCharging() { return device().batteryStatus == BatteryStatus::Charging; }

std::string CommonInterfaceToLua::GetFreeDiskSpace() {
    if (auto& h = hooks().freeDiskSpace) return h();
    std::error_code ec;
    auto space = std::filesystem::space(engine::Application::persistentDataPath(), ec);
    return ec ? std::string("0") : std::to_string(space.available);
}

void CommonInterfaceToLua::ClickPlugins(const std::string& name) {
    if (Hooked(hooks().clickPlugins, "ClickPlugins")) hooks().clickPlugins(name);
}

void CommonInterfaceToLua::CleanFishData() {
    const std::filesystem::path temp = engine::Application::persistentDataPath() + "/Temp";
    std::error_code ec;
    if (std::filesystem::exists(temp, ec)) {
        std::filesystem::remove_all(temp, ec);
        if (ec) {
            framework::MJDebug::LogError("CleanFishData: cannot remove {0}: {1}", {temp.string(), ec.message()});
            return;
        }
    }
    engine::PlayerPrefs::SetInt("LobbyLoaded", 0);
}

void CommonInterfaceToLua::StartDown(const std::string& cdn) {
    if (Hooked(hooks().startApkDownload, "StartDown")) hooks().startApkDownload(cdn);
}
void CommonInterfaceToLua::CheckDnComplete() {
    if (Hooked(hooks().checkApkDownload, "CheckDnComplete")) hooks().checkApkDownload();
}
void CommonInterfaceToLua::InsMJ() {
    if (Hooked(hooks().installApk, "InsMJ")) hooks().installApk();
}
void CommonInterfaceToLua::JumpStore(const std::string& uri) {
    if (Hooked(hooks().jumpAppMarket, "JumpStore")) hooks().jumpAppMarket(uri);
}

std::string CommonInterfaceToLua::RegularReplace(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const int32_t cp = NextCodePoint(s, i);
        if (cp < 0 || cp > 0xFFFF || (cp >= 0x2702 && cp <= 0x27B0)) continue;
        const int8_t type = u_charType(cp);
        if (type == U_SURROGATE || type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED) continue;
        out.append(s, start, i - start);
    }
    return out;
}

}  // namespace services

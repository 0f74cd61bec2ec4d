#include "services/web/WebLuaBindings.h"

#include <memory>
#include <stdexcept>

#include "platform/assets/Texture2D.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaState.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/web/CustomHeadManager.h"
#include "services/web/RequestUtils.h"

namespace services {

using engine::LuaClass;
using engine::LuaRef;
using engine::Texture2D;
using engine::Value;

namespace {

void RequireFunction(const LuaRef& fn) {
    if (fn && !fn.isFunction()) throw std::invalid_argument("a function is needed");
}

// The script's callback is dropped quietly once its state has closed: a download may end after.
RequestUtils::LoadEnd PictureCallback(const LuaRef& fn) {
    RequireFunction(fn);
    if (!fn) return nullptr;
    return [fn](Texture2D* texture) {
        if (fn.alive()) engine::CallLua(fn, texture);
    };
}

RequestUtils::LoadEnd1 PictureUrlCallback(const LuaRef& fn) {
    RequireFunction(fn);
    if (!fn) return nullptr;
    return [fn](Texture2D* texture, const std::string& url) {
        if (fn.alive()) engine::CallLua(fn, texture, url);
    };
}

void PublishEngineTypes(engine::LuaState& lua) {
    LuaClass<Texture2D>(lua, "engine.Texture2D")
        .EngineType(Texture2D::kTypeName)
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);
    LuaClass<engine::Vector2>(lua, "engine.Vector2")
        .Constructor<float, float>()
        .Field("x", &engine::Vector2::x)
        .Field("y", &engine::Vector2::y);
    LuaClass<engine::Transform>(lua, "engine.Transform")
        .EngineType(engine::Transform::kTypeName)
        .Property("childCount", [](engine::Transform& t) { return static_cast<int64_t>(t.childCount()); });
    LuaClass<engine::RectTransform>(lua, "engine.RectTransform")
        .EngineType(engine::RectTransform::kTypeName)
        .Property("childCount", [](engine::RectTransform& t) { return static_cast<int64_t>(t.childCount()); })
        .Property("sizeDelta", [](engine::RectTransform& t) { return t.sizeDelta(); },
                  [](engine::RectTransform& t, const engine::Vector2& v) { t.set_sizeDelta(v); });
    LuaClass<engine::ContentSizeFitter>(lua, "engine.ContentSizeFitter")
        .EngineType(engine::ContentSizeFitter::kTypeName)
        .Field("horizontalFit", &engine::ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &engine::ContentSizeFitter::verticalFit);
    LuaClass<engine::Image>(lua, "engine.Image")
        .EngineType(engine::Image::kTypeName)
        .Field("preserveAspect", &engine::Image::preserveAspect)
        .Method("SetNativeSize", &engine::Image::SetNativeSize);
}

}  // namespace

void PublishWebLuaBindings(engine::LuaState& lua) {
    PublishEngineTypes(lua);
    using R = RequestUtils;
    LuaClass<R>(lua, "RequestUtils")
        .EngineType(R::kTypeName)
        .Static("Instance", [] { return R::Instance(); })
        .Static("GetTimeStamp", &R::GetTimeStamp)
        .Static("ReBuildLayout", &R::ReBuildLayout)
        .Static("GetContentSizeFitterPreferredSize", &R::GetContentSizeFitterPreferredSize)
        // Scripts reach them on the instance as well.
        .Method("GetTimeStamp", [](R&, bool bflag) { return R::GetTimeStamp(bflag); })
        .Method("ReBuildLayout", [](R&, engine::Transform* t) { R::ReBuildLayout(t); })
        .Method("GetContentSizeFitterPreferredSize",
                [](R&, engine::RectTransform* rect, engine::ContentSizeFitter* fitter) {
                    return R::GetContentSizeFitterPreferredSize(rect, fitter);
                })
        .Field("cdnurl", &R::cdnurl)
        .Property("DownPath", [](R& r) { return r.DownPath(); })
        .Method("SetAsyncImage",
                [](R& r, const std::string& url, engine::Image* image, bool bUsePngSize, LuaRef fn) {
                    r.SetAsyncImage(url, image, bUsePngSize, PictureCallback(fn));
                })
        .Method("SetAsyncImage1",
                [](R& r, const std::string& url, engine::Image* image, bool bUsePngSize, LuaRef fn) {
                    r.SetAsyncImage1(url, image, bUsePngSize, PictureUrlCallback(fn));
                })
        // The completion gets (ok, texture); the texture is the script's own.
        .Method("DownloadImage",
                [](R& r, const std::string& url, LuaRef fn) {
                    RequireFunction(fn);
                    r.StartCoroutine(r.DownloadImage(url, [fn](bool ok, std::unique_ptr<Texture2D> texture,
                                                                const std::vector<uint8_t>&) {
                        if (!fn || !fn.alive()) return;
                        if (texture) engine::CallLua(fn, ok, engine::LuaOwned<Texture2D>{texture.release()});
                        else engine::CallLua(fn, ok, Value());
                    }));
                })
        .Method("DownloadJsonFile",
                [](R& r, const std::string& url, const std::string& name, LuaRef fn, bool forceDownload) {
                    RequireFunction(fn);
                    RequestUtils::TextEnd end;
                    if (fn) end = [fn](const std::string& text) {
                        if (fn.alive()) engine::CallLua(fn, text);
                    };
                    r.DownloadJsonFile(url, name, std::move(end), forceDownload);
                })
        .Method("GetConfigStr",
                [](R& r, const std::string& name) {
                    auto text = r.GetConfigStr(name);
                    return text ? Value(*text) : Value();
                })
        .Method("isDownFileExit", &R::isDownFileExit)
        .Method("GetDwFilePath", &R::GetDwFilePath);

    using H = CustomHeadManager;
    LuaClass<H>(lua, "CustomHeadManager")
        .Static("IsSupportCustomHead", &H::IsSupportCustomHead)
        // Bytes travel as Lua strings.
        .Static("EncodeToJPG",
                [](Texture2D& texture) {
                    const auto jpg = H::EncodeToJPG(texture);
                    return std::string(jpg.begin(), jpg.end());
                })
        .Static("ToBase64String",
                [](const std::string& bytes) {
                    return H::ToBase64String({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
                })
        .Static("ScaleTexture",
                [](Texture2D& source, int width, int height) {
                    return engine::LuaOwned<Texture2D>{H::ScaleTexture(source, width, height).release()};
                })
        .Static("UploadHead", &H::UploadHead);
}

}  // namespace services

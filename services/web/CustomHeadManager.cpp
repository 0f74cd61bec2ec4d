/*
 * Scales a head picture, encodes it as JPG and Base64, and posts it as JSON together with the
 * user's token. UploadHead returns before the request is finished: a coroutine run by RequestUtils
 * waits for it, and the outcome reaches the scripts as "success" or "fail" through one event. A
 * refused address is reported through the same event, without a request. Scaling is a separate
 * step that UploadHead does not perform.
 */
#include "services/web/CustomHeadManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/logging/MJDebug.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/codec/Base64.h"
#include "platform/web/WebRequest.h"
#include "services/account/LoginManager.h"
#include "services/lua/GameInterface.h"
#include "services/web/Http.h"
#include "services/web/RequestUtils.h"

namespace services {

using framework::MJDebug;

namespace {

// An exception from the dispatch is logged here, so that it does not escape into the coroutine or
// into UploadHead's caller.
void Report(const char* result) {
    try {
        GameInterface::Instance()->DispatchEvent(CustomHeadManager::kUploadEvent, {engine::Value(std::string(result))});
    } catch (const std::exception& e) {
        MJDebug::LogError("{0}: {1}", {engine::Value(CustomHeadManager::kUploadEvent), engine::Value(e.what())});
    }
}

// Takes the request by value, so the coroutine owns it for as long as it waits.
engine::Routine Post(std::unique_ptr<engine::WebRequest> request) {
    request->Send();
    co_await *request;
    const bool ok = !request->HasError();
    if (!ok) MJDebug::LogError("UploadHead: {0}", {engine::Value(request->error())});
    // The outcome and the error text have been used by now; the request is released before the
    // event runs script code.
    request.reset();
    Report(ok ? "success" : "fail");
}

// The texel-centred bilinear sample at normalised (u, v), clamped at the edges.
engine::Color32 Bilinear(const engine::Texture2D& t, float u, float v) {
    // Texel centres lie at half positions: with a width of 4, u = 0.5 gives x = 1.5, an even blend
    // of texels 1 and 2.
    const float x = u * static_cast<float>(t.width()) - 0.5f;
    const float y = v * static_cast<float>(t.height()) - 0.5f;
    // floor is needed because x can be negative: u = 0 gives -0.5, so x0 is -1 and fx 0.5, where a
    // plain cast would give 0.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const engine::Color32 a = t.GetPixel(x0, y0), b = t.GetPixel(x0 + 1, y0);
    const engine::Color32 c = t.GetPixel(x0, y0 + 1), d = t.GetPixel(x0 + 1, y0 + 1);
    auto mix = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t s) {
        const float top = p + (q - p) * fx, bottom = r + (s - r) * fx;
        return static_cast<uint8_t>(std::clamp(std::lround(top + (bottom - top) * fy), 0L, 255L));
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

}  // namespace

std::vector<uint8_t> CustomHeadManager::EncodeToJPG(const engine::Texture2D& texture) {
    return engine::ImageCodec::EncodeToJPG(texture);
}

std::string CustomHeadManager::ToBase64String(std::span<const uint8_t> bytes) { return engine::Base64::Encode(bytes); }

std::unique_ptr<engine::Texture2D> CustomHeadManager::ScaleTexture(const engine::Texture2D& source, int w, int h) {
    auto out = std::make_unique<engine::Texture2D>(w, h, source.name());
    // The loop follows the size the texture really has, not the one requested. If either is 0 the
    // loop never runs, so nothing is divided by zero.
    w = out->width();
    h = out->height();
    if (source.width() == 0 || source.height() == 0) return out;
    // A 64-bit counter keeps w * h from overflowing int.
    for (int64_t i = 0; i < int64_t(w) * h; ++i) {
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        out->SetPixel(x, y, Bilinear(source, static_cast<float>(x) / static_cast<float>(w),
                                     static_cast<float>(y) / static_cast<float>(h)));
    }
    return out;
}

std::string CustomHeadManager::HeadModelJson(const HeadModel& model) {
    // The ordered type writes the keys as inserted; the plain json type would sort them.
    nlohmann::ordered_json j;
    j["token"] = model.token;
    j["userId"] = model.userId;
    j["picData"] = model.picData;
    return j.dump();
}

void CustomHeadManager::UploadHead(const engine::Texture2D& texture, const std::string& url, int userId,
                                   const std::string& token) {
    if (!LoginManager::IsAllowedLoginUrl(url)) {
        // The token goes nowhere it could be read on the way.
        MJDebug::LogError("UploadHead: the upload must go over https: " + std::string(Http::UrlForLog(url)));
        Report("fail");
        return;
    }
    const std::string body = HeadModelJson({token, userId, ToBase64String(EncodeToJPG(texture))});
    auto request = engine::WebRequest::Post(url, body, "application/json");
    request->SetRequestHeader("token", token);
    request->SetCarriesSecret();  // no redirect may carry the token elsewhere
    request->SetTimeout(kUploadTimeOut);
    // Headers and the timeout are set before this, because the coroutine sends the request as its
    // first step.
    RequestUtils::Instance()->StartCoroutine(Post(std::move(request)));
}

}  // namespace services

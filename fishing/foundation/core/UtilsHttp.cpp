// The fishing HTTP client and the builders of its signed query strings.
#include <cctype>
#include <mutex>
#include <random>
#include <stdexcept>

#include "fishing/foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "services/config/ClientSettings.h"
#include "services/net/UtilsEncode.h"

namespace fishing {

using services::UtilsEncode;

namespace {
engine::Ref<Utils>& Slot() {
    static engine::Ref<Utils> slot;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { slot.reset(); }); });
    return slot;
}

constexpr size_t kSaltLength = 64;
}  // namespace

Utils* Utils::inst() {
    if (Utils* u = Slot().get()) return u;
    auto* go = engine::GameObject::Create("Utils");
    Utils* u = go->AddComponent<Utils>();
    engine::DontDestroyOnLoad(go);
    Slot() = engine::Ref<Utils>(u);
    return u;
}

void Utils::Clear() {
    if (Utils* u = Slot().get()) {
        // Stopping first: the routines own their requests, which abort silently when dropped.
        u->StopAllCoroutines();
        engine::Destroy(u->gameObject());
    }
    Slot().reset();
}

// These requests carry passwords and tokens in their queries (the account service wants them
// there): all of them go out as secret-carrying requests, which follow no redirect and never go
// to a plain-http address off loopback.
void Utils::HttpGet(const std::string& url, int timeout, ResultCallback cb) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(timeout);
    Start(std::move(request), Kind::Get, std::move(cb));
}

void Utils::HttpGet2(const std::string& url, int timeout, ResultCallback cb) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(timeout);
    Start(std::move(request), Kind::Get2, std::move(cb));
}

void Utils::HttpGet3(const std::string& url, int timeout, ResultCallback cb) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(timeout);
    Start(std::move(request), Kind::Get3, std::move(cb));
}

void Utils::HttpPost(const std::string& url, const std::string& data, int timeout, ResultCallback cb) {
    static std::mt19937_64 rng{std::random_device{}()};
    const std::string boundary = "----fishing" + std::to_string(rng());
    std::string body;
    body.reserve(data.size() + 2 * boundary.size() + 96);
    body.append("--").append(boundary).append("\r\nContent-Disposition: form-data\r\n");
    body.append("Content-Type: text/plain; charset=utf-8\r\n\r\n").append(data);
    body.append("\r\n--").append(boundary).append("--\r\n");
    auto request = engine::WebRequest::Post(url, std::move(body), "multipart/form-data; boundary=" + boundary);
    request->SetTimeout(timeout);
    Start(std::move(request), Kind::Post, std::move(cb));
}

void Utils::HttpPost(const std::string& url, const Params& paramsDict, int timeout, ResultCallback cb) {
    engine::WWWForm form;
    for (const auto& [k, v] : paramsDict) form.AddField(k, v);
    form.AddField("code", GetUrlParamsCode(paramsDict));
    auto request = engine::WebRequest::Post(url, form);
    request->SetTimeout(timeout);
    Start(std::move(request), Kind::Post, std::move(cb));
}

void Utils::Start(std::unique_ptr<engine::WebRequest> request, Kind kind, ResultCallback cb) {
    request->SetCarriesSecret();
    Utils* u = inst();
    u->StartCoroutine(u->Run(std::move(request), kind, std::move(cb)));
}

engine::Routine Utils::Run(std::unique_ptr<engine::WebRequest> request, Kind kind, ResultCallback cb) {
    request->Send();
    co_await *request;
    int code = 0;
    std::string text;
    const bool httpError = request->result() == engine::WebRequest::Result::ProtocolError;
    if (request->HasError()) {
        text = request->error();
        switch (kind) {
            case Kind::Get2: code = httpError ? -2 : -1; break;
            // No usable response (a transport failure, a body over the bound) has no status: 0,
            // never the 200 of a reply cut off on the way.
            case Kind::Get3: code = httpError ? static_cast<int>(request->responseCode()) : 0; break;
            default: code = -1; break;
        }
    } else {
        code = kind == Kind::Get3 ? 200 : 0;
        text = request->text();
    }
    request.reset();
    if (cb) cb(code, text);
}

// ---- signing ----

std::string Utils::GetUrlParams(const Params& params) { return GetUrlParamsWithNicai("code", params); }

std::string Utils::GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& params) {
    return UtilsEncode::GetUrlParamsWithNicai(nicaiKey, params, UtilsEncode::kFishing);
}

std::string Utils::GetUrlParamsWithoutNicai(const Params& params) { return UtilsEncode::QueryParams(params); }

std::string Utils::Salt() {
    std::string salt = services::ClientSettings::GetString("sign.salt");
    if (salt.size() != kSaltLength)
        throw std::runtime_error("Utils: the signing setting sign.salt is missing or not 64 characters");
    return salt;
}

std::string Utils::GetUrlParamsWithCode(const Params& params) {
    std::string code = GetMd5(UtilsEncode::PlainParams(params) + Salt());
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return UtilsEncode::QueryParams(params) + "&code=" + code;
}

std::string Utils::GetUrlParamsCode(const Params& params) {
    return UtilsEncode::RequestCode(UtilsEncode::PlainParams(params), UtilsEncode::kFishing,
                                    UtilsEncode::LoadSecrets());
}

std::string Utils::DesNicaiAndBase64(std::string_view text) {
    return UtilsEncode::DesNicaiAndBase64(text, UtilsEncode::kFishing);
}

std::vector<uint8_t> Utils::EncryptDesEcb(std::string_view text, std::string_view key) {
    if (key.size() < 8) throw std::invalid_argument("Utils: the DES key needs 8 characters");
    return UtilsEncode::EncryptDesEcb(text, key.substr(0, 8), UtilsEncode::kFishing);
}

std::vector<uint8_t> Utils::Encrypt8(const std::vector<uint8_t>& data, const std::vector<uint8_t>& key) {
    auto block = UtilsEncode::Encrypt8(data, key);
    return {block.begin(), block.end()};
}

std::string Utils::GetMd5(std::string_view text) { return UtilsEncode::GetMd5(text); }

std::string Utils::AdjustUrl(const std::string& url) {
    if (!url.empty() && url.back() == '/') return url;
    return url + "/";
}

}  // namespace fishing

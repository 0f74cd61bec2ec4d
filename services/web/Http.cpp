#include "services/web/Http.h"

#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"

namespace services {

using framework::MJDebug;

std::string_view Http::UrlForLog(std::string_view url) { return url.substr(0, url.find('?')); }

bool Http::CarriesSecret(std::string_view url, const engine::WWWForm* form) {
    if (form)
        for (const auto& [name, value] : form->fields())
            if (framework::LogMask::IsSecretKey(name)) return true;
    std::string lower(url.substr(0, url.find('#')));
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const size_t query = lower.find('?');
    const std::string_view path = std::string_view(lower).substr(0, query);
    for (const char* word : {"login", "account", "token", "password", "auth"})
        if (path.find(word) != std::string_view::npos) return true;
    if (query == std::string::npos) return false;
    std::string_view rest = std::string_view(url).substr(query + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (framework::LogMask::IsSecretKey(pair.substr(0, pair.find('=')))) return true;
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return false;
}

void Http::HttpGet(const std::string& url, Callback callback, int timeOut, bool carriesSecret) {
    MJDebug::Log("MJDebugHTTP: " + std::string(UrlForLog(url)));
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(timeOut);
    request->SetCarriesSecret(carriesSecret || CarriesSecret(url, nullptr));
    StartCoroutine(Send(std::move(request), std::move(callback)));
}

void Http::HttpPost(const std::string& url, const engine::WWWForm& formData, Callback callback, int timeOut,
                    bool carriesSecret) {
    auto request = engine::WebRequest::Post(url, formData);
    request->SetTimeout(timeOut);
    request->SetCarriesSecret(carriesSecret || CarriesSecret(url, &formData));
    StartCoroutine(Send(std::move(request), std::move(callback)));
}

engine::Routine Http::Send(std::unique_ptr<engine::WebRequest> request, Callback callback) {
    request->Send();
    co_await *request;
    bool success;
    std::string text;
    if (request->HasError()) {
        MJDebug::Log("Error downling: {0}", {engine::Value(request->error())});
        success = false;
        text = request->error();
    } else {
        MJDebug::Log(std::string(UrlForLog(request->url())));
        success = true;
        text = request->text();
    }
    // Disposed before the callback runs, so an error the callback raises leaves nothing open.
    request.reset();
    if (callback) callback(success, text);
}

}  // namespace services

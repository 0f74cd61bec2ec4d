#include "services/web/Http.h"

#include "framework/logging/MJDebug.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"

namespace services {

using framework::MJDebug;

std::string_view Http::UrlForLog(std::string_view url) { return url.substr(0, url.find('?')); }

void Http::HttpGet(const std::string& url, Callback callback, int timeOut) {
    MJDebug::Log("MJDebugHTTP: " + std::string(UrlForLog(url)));
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(timeOut);
    StartCoroutine(Send(std::move(request), std::move(callback)));
}

void Http::HttpPost(const std::string& url, const engine::WWWForm& formData, Callback callback, int timeOut) {
    auto request = engine::WebRequest::Post(url, formData);
    request->SetTimeout(timeOut);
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

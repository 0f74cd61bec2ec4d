// The four request kinds on WebRequestBase.
#include <stdexcept>

#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "services/web/WebFileRequest.h"
#include "services/web/WebGetRequest.h"
#include "services/web/WebHeaderRequest.h"
#include "services/web/WebPostRequest.h"

namespace services {

void WebGetRequest::SendRequest(int timeout) { Start(engine::WebRequest::Get(URL()), timeout); }

const std::vector<uint8_t>* WebGetRequest::GetData() const { return IsDone() ? &request()->data() : nullptr; }

std::optional<std::string> WebGetRequest::GetText() const {
    if (!IsDone()) return std::nullopt;
    return request()->text();
}

void WebPostRequest::SendRequest(const std::string& post, int timeout) {
    if (post.empty()) throw std::invalid_argument("Web post content is null or empty : " + URL());
    Start(engine::WebRequest::Post(URL(), post, engine::WWWForm::kContentType), timeout);
}

void WebPostRequest::SendRequest(const engine::WWWForm* form, int timeout) {
    if (!form) throw std::invalid_argument("Web post content is null or empty : " + URL());
    Start(engine::WebRequest::Post(URL(), *form), timeout);
}

std::optional<std::string> WebPostRequest::GetResponse() const {
    if (!IsDone()) return std::nullopt;
    return request()->text();
}

void WebFileRequest::SendRequest(const std::string& savePath, int timeout) {
    if (savePath.empty()) throw std::invalid_argument("WebFileRequest: the save path is empty (" + URL() + ")");
    auto r = engine::WebRequest::Get(URL());
    r->DownloadToFile(savePath);
    Start(std::move(r), timeout);
}

float WebFileRequest::DownloadProgress() const { return request() ? request()->downloadProgress() * 100.0f : 0.0f; }

uint64_t WebFileRequest::DownloadedBytes() const { return request() ? request()->downloadedBytes() : 0; }

void WebHeaderRequest::SendRequest(int timeout) { Start(engine::WebRequest::Head(URL()), timeout); }

std::optional<std::string> WebHeaderRequest::GetResponseHeader(const std::string& name) const {
    if (!IsDone()) return std::nullopt;
    const std::string* v = request()->GetResponseHeader(name);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

}  // namespace services

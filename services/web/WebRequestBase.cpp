#include "services/web/WebRequestBase.h"

#include "framework/logging/MJDebug.h"
#include "platform/web/WebRequest.h"

namespace services {

WebRequestBase::WebRequestBase(std::string url) : URL_(std::move(url)) {}
WebRequestBase::~WebRequestBase() = default;

bool WebRequestBase::MoveNext() const { return !IsDone(); }

WebRequestBase::operator engine::WaitWhile() const {
    return engine::WaitWhile{[this] { return MoveNext(); }};
}

bool WebRequestBase::IsDone() const { return _operationHandle && _webRequest && _webRequest->isDone(); }

bool WebRequestBase::HasError() const { return _webRequest && _webRequest->HasError(); }

std::string WebRequestBase::GetError() const {
    if (!_webRequest) return "";
    return "URL : " + URL_ + " Error : " + _webRequest->error();
}

void WebRequestBase::ReportError() const {
    if (_webRequest) framework::MJDebug::LogWarning(GetError());
}

void WebRequestBase::Dispose() {
    _webRequest.reset();
    _operationHandle = false;
}

void WebRequestBase::Start(std::unique_ptr<engine::WebRequest> request, int timeout) {
    if (_webRequest) return;
    _webRequest = std::move(request);
    _webRequest->SetTimeout(timeout);
    _webRequest->Send();
    _operationHandle = true;
}

}  // namespace services

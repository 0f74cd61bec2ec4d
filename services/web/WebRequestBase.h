#pragma once
// The base of the request objects that a routine sends and then waits on:
//
//   WebGetRequest req(url);
//   req.SendRequest(10);
//   co_await req;                  // holds until the request is done
//   if (req.HasError()) req.ReportError(); else use(*req.GetText());
//
// As a wait condition it keeps waiting while there is no send operation or it is not done, so
// waiting on an object that was never sent never ends. Transport errors are never raised: ask
// HasError after the wait. Main thread only.
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace engine {
class WebRequest;
}

namespace services {

class WebRequestBase {
public:
    explicit WebRequestBase(std::string url);
    virtual ~WebRequestBase();
    WebRequestBase(const WebRequestBase&) = delete;
    WebRequestBase& operator=(const WebRequestBase&) = delete;

    const std::string& URL() const { return URL_; }

    // The wait-condition protocol: MoveNext is true while the request should still be waited
    // for; Current is always null; Reset does nothing.
    bool MoveNext() const;
    std::nullptr_t Current() const { return nullptr; }
    void Reset() {}
    operator engine::WaitWhile() const;

    bool IsDone() const;
    bool HasError() const;
    // "URL : <url> Error : <error text>"; "" before sending.
    std::string GetError() const;
    // GetError as a warning line (nothing before sending).
    void ReportError() const;
    // Ends and forgets the request.
    void Dispose();

protected:
    // Sends the request unless one exists already (then it is dropped and nothing changes).
    void Start(std::unique_ptr<engine::WebRequest> request, int timeout);
    const engine::WebRequest* request() const { return _webRequest.get(); }

private:
    std::unique_ptr<engine::WebRequest> _webRequest;
    bool _operationHandle = false;  // the send operation exists
    std::string URL_;
};

}  // namespace services

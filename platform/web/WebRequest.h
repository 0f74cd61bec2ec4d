#pragma once
// Web requests over HTTP and HTTPS: GET, HEAD, form and raw POST, with the body kept in memory,
// written to a file or dropped.
//
// Everything runs on the main thread. Send hands the transfer to one shared transfer queue that
// the engine drives once per frame (after LateUpdate); a request is done in the frame its last
// byte arrived in, and a routine sees it done in a later one:
//
//   auto req = engine::WebRequest::Get(url);
//   req->SetTimeout(10);
//   req->Send();
//   co_await *req;                       // holds until the request is done
//   if (req->result() == engine::WebRequest::Result::Success) use(req->text());
//
// Certificates are always checked. Only http and https URLs are reached. A request follows at
// most 5 redirects, each checked by RedirectRefusal (UrlRules.h): never from https to http, and
// never off loopback over http when the first URL was on loopback; a refused or sixth redirect
// is a protocol error naming the host. A request that carries a secret (SetCarriesSecret)
// follows none: its redirect is a failure naming the host the answer pointed at. At most 8 connections per host (64 in all) are open at once; further requests wait
// in the queue, their time-out running. A body kept in memory is bounded (16 MiB unless told
// otherwise); beyond the bound the request ends with a data error that says so. Destroying or
// aborting a request in flight ends its transfer at once, removes a partial file and reports
// nothing to anybody.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class WWWForm;

class WebRequest {
public:
    enum class Method { Get, Post, Head };
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    static constexpr uint64_t kDefaultMaxBodyBytes = 16ull << 20;

    static std::unique_ptr<WebRequest> Get(std::string url);
    static std::unique_ptr<WebRequest> Head(std::string url);
    // A form, encoded as application/x-www-form-urlencoded UTF-8.
    static std::unique_ptr<WebRequest> Post(std::string url, const WWWForm& form);
    // A body as given, with its content type.
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

    WebRequest(Method method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings; they apply to the next Send.
    void SetRequestHeader(std::string name, std::string value);
    // Limit of the whole request in seconds; 0 or less: none.
    void SetTimeout(int seconds);
    // The body goes to this file instead of memory; the file is removed unless the request
    // succeeds. No size bound unless SetMaxBodyBytes sets one.
    void DownloadToFile(std::string path);
    // As DownloadToFile, but a file already at path is a partial download: the request asks for
    // the rest (an HTTP Range from its length) and appends it. A server that answers with the
    // whole body (200) rewrites the file from the start. On failure the file is kept so the next
    // request resumes it; the body of an HTTP error never goes into it.
    void ResumeDownloadToFile(std::string path);
    // The body is dropped (a HEAD request has none).
    void DiscardBody();
    void SetMaxBodyBytes(uint64_t bytes);
    // The request carries a secret (a token, password, author code in its body, headers or
    // URL): it is sent only to a URL IsHttpsOrLoopback allows, and follows no redirect.
    void SetCarriesSecret(bool secret = true);

    // Starts the transfer. A second call does nothing.
    void Send();
    // Ends a transfer in flight: the request is done with a connection error "Request aborted".
    void Abort();

    const std::string& url() const;
    Method method() const;
    bool isSent() const;
    bool isDone() const;
    Result result() const;
    // Done with anything but success.
    bool HasError() const;
    // Redirects followed so far.
    int redirectCount() const;
    // The HTTP status of the last response; 0 before one arrived.
    long responseCode() const;
    // Why the request failed ("" while it has not): the transport's message, or the status line
    // of an HTTP error ("HTTP/1.1 404 Not Found").
    const std::string& error() const;
    // The body kept in memory (empty while not done, or when the body goes elsewhere).
    const std::vector<uint8_t>& data() const;
    std::string text() const;
    // A response header by name, in any letter case; null when absent.
    const std::string* GetResponseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const;
    // 0 to 1; 1 once done with success.
    float downloadProgress() const;
    uint64_t downloadedBytes() const;
    // With ResumeDownloadToFile: the length the file had when the request was sent.
    uint64_t resumedFrom() const;

    // A routine waits on the request with co_await *request; an unsent request is never done.
    operator WaitUntil() const;

    // Requests in flight.
    static size_t InFlightCount();
    // Blocks until a transfer in flight has news or maxMs passed; returns at once when none is in
    // flight. For loops that tick the engine as fast as they can (tests, tools).
    static void WaitForActivity(int maxMs);
    // Drives the transfers; the engine runs it every frame once a request was sent.
    static void Pump();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

/*
 * Runs HTTP requests on one shared libcurl multi handle without blocking the main thread. Send
 * checks the request, opens its file and hands it to Start, which queues an easy handle; Pump,
 * called each frame, moves the transfers on and passes finished ones to Finish. The curl callbacks
 * record what they saw as flags in Impl, and Finish turns those flags into a result or into a
 * redirect, which goes back through Start. Every outcome ends in Complete, which frees the curl
 * handles and closes the file. The queue is shared state without a lock, so it belongs to the main
 * thread.
 */
#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/web/UrlRules.h"
#include "platform/web/WWWForm.h"

namespace engine {

// The whole state of one request. It lives on the heap because libcurl and the live set hold its
// address while the transfer runs, so it must not move or be freed before Release.
struct WebRequest::Impl {
    Method method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::string body;
    std::string contentType;
    int timeoutSeconds = 0;
    std::string filePath;
    bool discardBody = false;
    bool resume = false;
    // The file's size when Send ran, and so the first byte asked for; 0 asks for the whole body.
    uint64_t resumeFrom = 0;
    // Set at the first body bytes of a resumed download, so that the status is judged once per
    // response, before anything is written.
    bool statusChecked = false;
    bool dropBody = false;  // an HTTP error body of a resumed download
    bool badRange = false;  // a partial answer that does not continue the file
    uint64_t maxBodyBytes = 0;  // 0: the default of the body's destination
    bool carriesSecret = false;  // follows no redirect, goes only where IsHttpsOrLoopback allows
    std::string firstUrl;        // the URL Send was given; url moves on with redirects
    int redirects = 0;
    bool redirectPending = false;  // the response is a redirect: its body is not wanted

    bool sent = false;
    bool done = false;
    Result result = Result::InProgress;
    long responseCode = 0;
    std::string error;
    std::string statusLine;
    std::vector<uint8_t> data;
    std::vector<std::pair<std::string, std::string>> headers;
    uint64_t received = 0;
    // The length the server announced, or 0 while it is unknown.
    uint64_t expected = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    bool overflow = false;
    bool writeFailed = false;
    // libcurl writes its message here during the transfer, so the buffer must live as long as the
    // easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Without a limit of its own, a body kept in memory gets the default bound, while one written
    // to a file is practically unbounded.
    uint64_t Bound() const {
        if (maxBodyBytes) return maxBodyBytes;
        return filePath.empty() ? kDefaultMaxBodyBytes : std::numeric_limits<uint64_t>::max();
    }
};

namespace {

constexpr size_t kMaxResponseHeaders = 256;
constexpr int kMaxRedirects = 5;
constexpr long kMaxConnectionsPerHost = 8;
constexpr long kMaxConnections = 64;

// The shared transfer queue. Main thread only.
struct Transfers {
    CURLM* multi = nullptr;
    std::unordered_set<WebRequest::Impl*> live;
    bool pumpSet = false;  // the web queue's frame pump, set on first use
};

Transfers& Queue() {
    static Transfers t;
    return t;
}

// Can run at any stage, even before a handle exists, because each pointer is tested and then
// cleared. The easy handle must leave the multi handle before it is cleaned up, and the header
// list is freed after the handle that refers to it.
void Release(WebRequest::Impl& r) {
    auto& q = Queue();
    if (r.easy) {
        if (q.multi) curl_multi_remove_handle(q.multi, r.easy);
        curl_easy_cleanup(r.easy);
        r.easy = nullptr;
    }
    if (r.headerList) {
        curl_slist_free_all(r.headerList);
        r.headerList = nullptr;
    }
    if (r.file) {
        std::fclose(r.file);
        r.file = nullptr;
    }
    q.live.erase(&r);
}

// The one place where a request becomes done. Release closes the file before a failed download is
// removed from disk. A resumed download keeps its file after a failure, so that a later attempt
// can continue from the bytes already there.
void Complete(WebRequest::Impl& r, WebRequest::Result result, std::string error) {
    // The last bytes reach the file only now: a disk that filled up shows here, not in the writes.
    if (r.file && result == WebRequest::Result::Success && (std::fflush(r.file) != 0 || std::ferror(r.file))) {
        result = WebRequest::Result::DataProcessingError;
        error = "Cannot write the file " + r.filePath;
    }
    r.result = result;
    r.error = std::move(error);
    r.done = true;
    Release(r);
    if (result != WebRequest::Result::Success && !r.filePath.empty() && !r.resume) {
        std::error_code ec;
        std::filesystem::remove(r.filePath, ec);
    }
}

void AbortAll() {
    // Iterates over a copy, since Complete erases each request from the live set and would
    // invalidate the iterator.
    auto live = Queue().live;
    for (auto* r : live) Complete(*r, WebRequest::Result::ConnectionError, "Request aborted");
}

// May be called before every Send. libcurl's global start and the reset hook happen once per
// process, whereas the multi handle and the frame pump are set up again after each reset has
// dropped them.
void EnsureQueue() {
    static std::once_flag global;
    std::call_once(global, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("web requests: libcurl did not start");
        // A reset of the engine ends every transfer; the pump is registered again on next use.
        Engine::AddResetHook([] {
            // The requests have to leave the multi handle before it is cleaned up below.
            AbortAll();
            auto& q = Queue();
            q.pumpSet = false;
            // The queue keeps idle connections for reuse; a reset closes them too, so no server
            // waits on a connection of a client that has gone.
            if (q.multi) {
                curl_multi_cleanup(q.multi);
                q.multi = nullptr;
            }
        });
    });
    auto& q = Queue();
    if (!q.multi) {
        q.multi = curl_multi_init();
        if (!q.multi) throw std::runtime_error("web requests: no transfer queue");
        // Requests beyond these wait their turn inside the queue: thousands of requests must not
        // cost thousands of sockets at once, nor flood one server.
        curl_multi_setopt(q.multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        curl_multi_setopt(q.multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    }
    if (!q.pumpSet) {
        Engine::SetFramePump(FramePump::WebQueue, [] { WebRequest::Pump(); });
        q.pumpSet = true;
    }
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return std::string(s);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Receives the body piece by piece. Returning fewer bytes than were offered makes libcurl end the
// transfer with a write error, so each early return sets a flag first that tells Finish the real
// cause.
size_t OnBody(char* ptr, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest::Impl*>(user);
    const size_t n = size * count;
    // Tested before the bytes are stored: with a bound of 1000 and 900 received, a piece of 200 is
    // refused whole.
    if (!r.dropBody && r.received + n > r.Bound()) {
        r.overflow = true;
        return 0;  // ends the transfer
    }
    if (r.resume && !r.statusChecked) {
        r.statusChecked = true;
        long status = 0;
        curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) {
            r.dropBody = true;
        } else if (status == 206 && r.resumeFrom > 0) {
            // The part must start where the file ends, or appending it would corrupt the file.
            const std::string* range = nullptr;
            for (const auto& [name, value] : r.headers)
                if (SameNameIgnoringCase(name, "Content-Range")) range = &value;
            // With 1000 bytes on disk the answer must begin with "bytes 1000-". The trailing dash
            // matters, as without it a range starting at 10000 would match too.
            const std::string expected = "bytes " + std::to_string(r.resumeFrom) + "-";
            if (!range || range->rfind(expected, 0) != 0) {
                r.badRange = true;
                return 0;
            }
        } else if (status == 200 && r.resumeFrom > 0 && r.file) {
            // The server ignored the range: the whole body follows.
            std::fflush(r.file);
            // The flush comes first, so that no buffered bytes land in the file after it is
            // emptied. Append mode then puts the new body at offset 0.
            if (::ftruncate(::fileno(r.file), 0) != 0) {
                r.writeFailed = true;
                return 0;
            }
        }
    }
    if (r.dropBody) {
        // an error page of a resumed download: kept nowhere, bounded by nothing it could harm
    } else if (r.file) {
        if (std::fwrite(ptr, 1, n, r.file) != n) {
            r.writeFailed = true;
            return 0;
        }
    } else if (!r.discardBody) {
        r.data.insert(r.data.end(), ptr, ptr + n);
    }
    // Discarded bodies count as well, so the bound and the progress hold for them too.
    if (!r.dropBody) r.received += n;
    return n;
}

// Called once per header line, with the line end included. It keeps the headers of the latest
// response and stops the transfer at the blank line when that response is a redirect, before any
// of its body could reach the file.
size_t OnHeader(char* ptr, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest::Impl*>(user);
    const size_t n = size * count;
    std::string_view line(ptr, n);
    if (line.starts_with("HTTP/")) {
        // A new response (an interim answer) replaces the headers.
        r.statusLine = Trim(line);
        r.headers.clear();
    } else if (line == "\r\n" || line == "\n") {
        // The end of a response's headers: a redirect is ended here, and followed (or refused)
        // by the queue, which checks each hop.
        long status = 0;
        curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        bool hasLocation = false;
        for (const auto& [name, value] : r.headers)
            if (SameNameIgnoringCase(name, "Location") && !value.empty()) hasLocation = true;
        // 304 means "not modified" and leads nowhere. A 3xx answer without a Location is no
        // redirect either and is finished like an ordinary response.
        if (status >= 300 && status < 400 && status != 304 && hasLocation) {
            r.redirectPending = true;
            return 0;  // ends the transfer
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && r.headers.size() < kMaxResponseHeaders) {
        r.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return n;
}

// Returning 0 lets the transfer go on; libcurl reports a total of 0 while the length is unknown.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
    auto& r = *static_cast<WebRequest::Impl*>(user);
    r.expected = dltotal > 0 ? static_cast<uint64_t>(dltotal) : 0;
    return 0;
}

void Start(WebRequest::Impl& r);

// The absolute URL a redirect answer points at, resolved against the request's URL; "" when it
// cannot be read.
std::string RedirectTarget(const WebRequest::Impl& r) {
    const std::string* location = nullptr;
    for (const auto& [name, value] : r.headers)
        if (SameNameIgnoringCase(name, "Location")) location = &value;
    if (!location) return "";
    std::string out;
    CURLU* u = curl_url();
    if (!u) return "";
    if (curl_url_set(u, CURLUPART_URL, r.url.c_str(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, location->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* full = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) out = full;
        curl_free(full);
    }
    curl_url_cleanup(u);
    return out;
}

// Either completes the request with a refusal or queues it again at the new address. The checks
// run from the unreadable target to the secret, the hop limit and the address rules, and the first
// that applies gives the message. With a limit of 5, the fifth redirect is followed and the sixth
// refused.
void Redirect(WebRequest::Impl& r, long status) {
    const std::string target = RedirectTarget(r);
    const std::string host = UrlHost(target);
    const std::string code = " (HTTP " + std::to_string(status) + ")";
    std::string refusal;
    if (target.empty()) refusal = "Redirect to an unreadable address refused" + code;
    else if (r.carriesSecret)
        refusal = "Redirect to " + (host.empty() ? target : host) + " refused: the request carries a secret" + code;
    else if (r.redirects >= kMaxRedirects)
        refusal = "More than " + std::to_string(kMaxRedirects) + " redirects (the last to " + host + ")";
    else if (auto why = RedirectRefusal(r.firstUrl, r.url, target); !why.empty())
        refusal = why + code;
    if (!refusal.empty()) {
        r.data.clear();
        Complete(r, WebRequest::Result::ProtocolError, std::move(refusal));
        return;
    }
    // The same request again at the new address; a form sent to a 301, 302 or 303 becomes a
    // GET, as browsers do, while 307 and 308 keep method and body.
    auto& q = Queue();
    // A new easy handle is built for the hop. The request stays in the live set meanwhile, and a
    // download's file stays open for the next response.
    curl_multi_remove_handle(q.multi, r.easy);
    curl_easy_cleanup(r.easy);
    r.easy = nullptr;
    if (r.headerList) {
        curl_slist_free_all(r.headerList);
        r.headerList = nullptr;
    }
    if (r.method == WebRequest::Method::Post && (status == 301 || status == 302 || status == 303)) {
        r.method = WebRequest::Method::Get;
        r.body.clear();
        r.contentType.clear();
    }
    ++r.redirects;
    r.url = target;
    r.redirectPending = false;
    // Flags left from the redirect answer would make Finish misjudge the next response, so all of
    // them go back to false.
    r.statusChecked = r.dropBody = r.badRange = r.overflow = r.writeFailed = false;
    r.statusLine.clear();
    r.headers.clear();
    r.data.clear();
    r.received = r.expected = 0;
    r.errorBuffer[0] = 0;
    Start(r);
}

// The order of the tests matters. When a callback stops a transfer, libcurl reports just a write
// error, so the flags have to be read before the code; otherwise a redirect or an oversized body
// would look like a lost connection. The status comes last, since it means little if the transfer
// broke off.
void Finish(WebRequest::Impl& r, CURLcode code) {
    long status = 0;
    // Read before any branch, because Redirect and Complete free the easy handle.
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
    r.responseCode = status;
    if (r.redirectPending) {
        Redirect(r, status);
    } else if (r.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        Complete(r, WebRequest::Result::DataProcessingError,
                 "Response body larger than the bound of " + std::to_string(r.Bound()) + " bytes");
    } else if (r.badRange) {
        Complete(r, WebRequest::Result::DataProcessingError,
                 "The server's partial answer does not continue the file at byte " + std::to_string(r.resumeFrom));
    } else if (r.writeFailed) {
        Complete(r, WebRequest::Result::DataProcessingError, "Cannot write the file " + r.filePath);
    } else if (code != CURLE_OK) {
        std::string text = r.errorBuffer[0] ? std::string(r.errorBuffer) : std::string(curl_easy_strerror(code));
        Complete(r, WebRequest::Result::ConnectionError, std::move(text));
    } else if (status >= 400) {
        std::string text = r.statusLine.empty() ? "HTTP error " + std::to_string(status) : r.statusLine;
        // The error page is not offered as data. In a plain file download it went to the file,
        // which Complete removes.
        r.data.clear();
        Complete(r, WebRequest::Result::ProtocolError, std::move(text));
    } else {
        Complete(r, WebRequest::Result::Success, "");
    }
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_unique<WebRequest>(Method::Get, std::move(url)); }

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
    auto r = std::make_unique<WebRequest>(Method::Head, std::move(url));
    r->DiscardBody();
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form) {
    return Post(std::move(url), form.Encode(), WWWForm::kContentType);
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_unique<WebRequest>(Method::Post, std::move(url));
    r->impl_->body = std::move(body);
    r->impl_->contentType = std::move(contentType);
    return r;
}

WebRequest::WebRequest(Method method, std::string url) : impl_(std::make_unique<Impl>()) {
    impl_->method = method;
    impl_->url = std::move(url);
}

// libcurl and the live set still point at Impl while a transfer runs, so it is ended here before
// the memory goes.
WebRequest::~WebRequest() {
    if (impl_->sent && !impl_->done) Complete(*impl_, Result::ConnectionError, "Request aborted");
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    impl_->requestHeaders.emplace_back(std::move(name), std::move(value));
}
void WebRequest::SetTimeout(int seconds) { impl_->timeoutSeconds = seconds > 0 ? seconds : 0; }
void WebRequest::DownloadToFile(std::string path) {
    impl_->filePath = std::move(path);
    impl_->resume = false;
}
void WebRequest::ResumeDownloadToFile(std::string path) {
    impl_->filePath = std::move(path);
    impl_->resume = true;
}
uint64_t WebRequest::resumedFrom() const { return impl_->resumeFrom; }
void WebRequest::DiscardBody() { impl_->discardBody = true; }
void WebRequest::SetMaxBodyBytes(uint64_t bytes) { impl_->maxBodyBytes = bytes; }
void WebRequest::SetCarriesSecret(bool secret) { impl_->carriesSecret = secret; }
int WebRequest::redirectCount() const { return impl_->redirects; }

// Works once per request; a second call returns at once. Failures found here, such as a file that
// can't be opened, complete the request instead of throwing, so the caller sees them through
// isDone and error. Calling off the main thread does throw, as does a queue that can't be created.
void WebRequest::Send() {
    Impl& r = *impl_;
    if (r.sent) return;
    if (!Engine::IsMainThread()) throw std::logic_error("WebRequest::Send off the main thread");
    EnsureQueue();
    r.sent = true;
    // Kept because url changes with each hop, while RedirectRefusal also needs the address the
    // request started from.
    r.firstUrl = r.url;
    if (r.carriesSecret && !IsHttpsOrLoopback(r.url)) {
        Complete(r, Result::ConnectionError,
                 "A request carrying a secret goes only over https (or to this machine), not to " + UrlHost(r.url));
        return;
    }

    if (!r.filePath.empty()) {
        std::error_code ec;
        auto parent = std::filesystem::path(r.filePath).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (r.resume) {
            auto size = std::filesystem::file_size(r.filePath, ec);
            // A missing file makes file_size report an error, and the download then starts from
            // byte 0 without a Range header. A file of 1000 bytes asks for "bytes=1000-".
            r.resumeFrom = ec ? 0 : size;
            if (r.resumeFrom > 0) r.requestHeaders.emplace_back("Range", "bytes=" + std::to_string(r.resumeFrom) + "-");
        }
        // Append mode: every write lands at the end, also after a truncation.
        r.file = std::fopen(r.filePath.c_str(), r.resume ? "ab" : "wb");
        if (!r.file) {
            std::string path = std::move(r.filePath);
            r.filePath.clear();  // nothing of ours to remove
            // Reached with an empty filePath, so Complete doesn't delete a file that this request
            // never opened.
            Complete(r, Result::DataProcessingError, "Cannot open the file " + path);
            return;
        }
    }
    Start(r);
}

namespace {

// A transfer of the request's current URL into the queue.
void Start(WebRequest::Impl& r) {
    using Method = WebRequest::Method;
    using Result = WebRequest::Result;
    // Runs for the first address and again for every redirect hop, so all options are set afresh
    // on the new handle.
    r.easy = curl_easy_init();
    if (!r.easy) {
        Complete(r, Result::ConnectionError, "Cannot create the request");
        return;
    }
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by Redirect, which checks every hop.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A resumed file holds the body's bytes as sent, so ranges must count them uncompressed.
    if (!r.resume) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "gamehall-client");
    // Pump gets back from a finished easy handle to its request through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &r);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // Counts for one transfer, so each redirect hop starts with the full time again.
    if (r.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds) * 1000L);
    // A resumed download checks its bound as the bytes come, so an error answer's length is no error.
    if (r.maxBodyBytes && !r.resume) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));

    switch (r.method) {
        case Method::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
        case Method::Post:
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise
            // the body would be measured as a C string and end at its first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
            if (!r.contentType.empty()) r.headerList = curl_slist_append(r.headerList, ("Content-Type: " + r.contentType).c_str());
            // The body goes at once, without waiting for an interim answer.
            r.headerList = curl_slist_append(r.headerList, "Expect:");
            break;
        case Method::Get: break;
    }
    for (const auto& [name, value] : r.requestHeaders)
        r.headerList = curl_slist_append(r.headerList, (name + ": " + value).c_str());
    // libcurl doesn't copy this list, so it is freed only after the transfer, in Release or
    // Redirect.
    if (r.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headerList);

    auto& q = Queue();
    if (curl_multi_add_handle(q.multi, e) != CURLM_OK) {
        Complete(r, Result::ConnectionError, "Cannot queue the request");
        return;
    }
    // After a redirect the request is already in the set, and inserting it again changes nothing.
    q.live.insert(&r);
}

}  // namespace

// Does nothing before Send or after the end. Otherwise the request is done at once with a
// ConnectionError, and a partial file is removed unless the download was a resumed one.
void WebRequest::Abort() {
    if (impl_->sent && !impl_->done) Complete(*impl_, Result::ConnectionError, "Request aborted");
}

// One step of all transfers: perform moves bytes and runs the callbacks, then the messages of
// finished transfers are read. A redirect queued by Finish gets its first bytes moved by a later
// perform.
void WebRequest::Pump() {
    auto& q = Queue();
    if (!q.multi || q.live.empty()) return;
    int running = 0;
    curl_multi_perform(q.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(q.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* r = static_cast<Impl*>(priv);
        // The result code is passed by value, because Finish frees the easy handle and the message
        // must not be read after that.
        if (r && q.live.count(r)) Finish(*r, msg->data.result);
    }
}

// Sleeps until a transfer has something to do or maxMs has passed, and returns at once when
// nothing is in flight. It moves no transfer itself; Pump has to follow.
void WebRequest::WaitForActivity(int maxMs) {
    auto& q = Queue();
    if (!q.multi || q.live.empty() || maxMs <= 0) return;
    curl_multi_poll(q.multi, nullptr, 0, maxMs, nullptr);
}

size_t WebRequest::InFlightCount() { return Queue().live.size(); }

const std::string& WebRequest::url() const { return impl_->url; }
WebRequest::Method WebRequest::method() const { return impl_->method; }
bool WebRequest::isSent() const { return impl_->sent; }
bool WebRequest::isDone() const { return impl_->done; }
WebRequest::Result WebRequest::result() const { return impl_->result; }
bool WebRequest::HasError() const { return impl_->done && impl_->result != Result::Success; }
long WebRequest::responseCode() const { return impl_->responseCode; }
const std::string& WebRequest::error() const { return impl_->error; }

// Empty until the request is done, so a caller never sees half a body.
const std::vector<uint8_t>& WebRequest::data() const {
    static const std::vector<uint8_t> kNone;
    return impl_->done ? impl_->data : kNone;
}

std::string WebRequest::text() const {
    const auto& d = data();
    return std::string(d.begin(), d.end());
}

// Gives the first header of that name, ignoring case. The pointer leads into the stored headers
// and becomes invalid when a new response replaces them or the request is destroyed.
const std::string* WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [n, v] : impl_->headers)
        if (SameNameIgnoringCase(n, name)) return &v;
    return nullptr;
}

const std::vector<std::pair<std::string, std::string>>& WebRequest::responseHeaders() const { return impl_->headers; }

// Stays at 0 while the length is unknown and jumps to 1 on success.
float WebRequest::downloadProgress() const {
    const Impl& r = *impl_;
    if (r.done && r.result == Result::Success) return 1.0f;
    if (r.expected == 0) return 0.0f;
    // The announced length counts compressed bytes but received counts unpacked ones, so 3000
    // received of 1000 expected is possible and has to be capped at 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(r.received) / static_cast<double>(r.expected)));
}

uint64_t WebRequest::downloadedBytes() const { return impl_->received; }

// The condition holds a bare pointer to Impl, so the WebRequest must outlive the wait. A request
// that was never sent doesn't become done.
WebRequest::operator WaitUntil() const {
    const Impl* r = impl_.get();
    return WaitUntil{[r] { return r->done; }};
}

}  // namespace engine

#include "apps/devserver/ContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "apps/devserver/LoopbackHttp.h"
#include "apps/devserver/ModeNames.h"
#include "apps/devserver/RequestLog.h"

namespace devserver {

namespace {

// Names served: one plain file at the top of the folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// "bytes=N-" or "bytes=N-M" of a body of `size` bytes; false for anything else.
bool ParseRange(const std::string& header, uint64_t size, uint64_t& first, uint64_t& last) {
    if (!header.starts_with("bytes=")) return false;
    auto spec = header.substr(6);
    auto dash = spec.find('-');
    if (dash == std::string::npos || dash == 0 || spec.find(',') != std::string::npos) return false;
    try {
        first = std::stoull(spec.substr(0, dash));
        last = dash + 1 < spec.size() ? std::stoull(spec.substr(dash + 1)) : (size ? size - 1 : 0);
    } catch (const std::exception&) {
        return false;
    }
    if (last >= size) last = size ? size - 1 : 0;
    return true;
}

}  // namespace

struct ContentServer::Impl {
    std::string folder;
    std::function<void(const std::string&)> log;
    LoopbackHttp http;
    httplib::Server& server = http.server;

    std::mutex& m = http.mutex;
    StallGate& gate = http.gate;
    struct FileFault {
        Fault fault = Fault::None;
        int times = -1;
    };
    std::map<std::string, FileFault> fileFaults;
    int nextCount = 0;
    Fault nextFault = Fault::None;
    uint64_t cutAt = 0;
    RequestLog<Request> requests{[](const Request& r) { return r.path.size() + r.range.size(); }};

    std::string prefix;

    Fault TakeFault(const std::string& name) {
        if (nextCount > 0) {
            --nextCount;
            return nextFault;
        }
        auto it = fileFaults.find(name);
        if (it == fileFaults.end()) return Fault::None;
        Fault f = it->second.fault;
        if (it->second.times > 0 && --it->second.times == 0) fileFaults.erase(it);
        return f;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        {
            std::lock_guard lock(m);
            if (!prefix.empty()) path = path.starts_with(prefix + "/") ? path.substr(prefix.size()) : "/";
        }
        std::string name = path.size() > 1 ? path.substr(1) : "";
        std::string range = req.has_header("Range") ? req.get_header_value("Range") : "";
        Fault fault;
        {
            std::unique_lock lock(m);
            fault = TakeFault(name);
            if (fault == Fault::Stall) {
                gate.Hold(lock);
            }
        }
        const int status = Answer(name, range, fault, res);
        std::lock_guard lock(m);
        requests.Add({req.path, range, status});
        if (log) log("content " + req.path + (range.empty() ? "" : " " + range) + " -> " + std::to_string(status));
    }

    // Error answers carry no body: the HTTP library would apply a request's range to one. A
    // body is handed over whole and the library answers the range (206 with Content-Range).
    int Answer(const std::string& name, const std::string& range, Fault fault, httplib::Response& res) {
        switch (fault) {
            case Fault::Fail: return res.status = 500;
            case Fault::NotFound: return res.status = 404;
            case Fault::Stall: return res.status = 503;
            default: break;
        }
        auto body = std::make_shared<std::string>();
        if (!IsPlainName(name) || !Read(folder + "/" + name, *body)) return res.status = 404;
        if (fault == Fault::WrongBody)
            for (auto& c : *body) c = static_cast<char>(c ^ 0x5a);
        uint64_t first = 0, last = 0;
        if (!range.empty() && (!ParseRange(range, body->size(), first, last) || first >= body->size())) {
            res.set_header("Content-Range", "bytes */" + std::to_string(body->size()));
            return res.status = 416;
        }
        if (fault == Fault::CutShort) {
            // The whole length announced, half of what was asked for sent, then the connection dropped.
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (length / 2 > 0) sink.write(body->data() + offset, length / 2);
                                         return false;
                                     });
        } else if (fault == Fault::CutAt) {
            uint64_t cut;
            {
                std::lock_guard lock(m);
                cut = cutAt;
            }
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The cut counts from the first byte this answer sends.
                                         const size_t n = static_cast<size_t>(std::min<uint64_t>(cut, length));
                                         if (n > 0) sink.write(body->data() + offset, n);
                                         return n == length && sink.is_writable();
                                     });
        } else if (fault == Fault::CutStall) {
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (length / 2 > 0) sink.write(body->data() + offset, length / 2);
                                         std::unique_lock lock(m);
                                         gate.Hold(lock);
                                         return false;
                                     });
        } else {
            res.set_content(std::move(*body), "application/octet-stream");
        }
        return range.empty() ? 200 : 206;
    }

    static bool Read(const std::string& path, std::string& out) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::streamoff size = in.tellg();
        if (size < 0) return false;
        out.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(out.data(), size);
        return in.gcount() == size;
    }
};

ContentServer::ContentServer(std::string folder, std::function<void(const std::string&)> log) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
    impl_->log = std::move(log);
    // Connections are kept for the next request, so a client's files ride a few connections. An
    // idle one is let go after a second: stopping waits for the connections still open.
    impl_->server.set_keep_alive_max_count(1000);
    impl_->server.set_keep_alive_timeout(1);
    impl_->server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); });
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::SetPathPrefix(std::string prefix) {
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty() && prefix.front() != '/') prefix.insert(prefix.begin(), '/');
    std::lock_guard lock(impl_->m);
    impl_->prefix = std::move(prefix);
}

uint16_t ContentServer::Start(uint16_t port) { return impl_->http.Start(port, "content server"); }

void ContentServer::Stop() { impl_->http.Stop(); }

uint16_t ContentServer::port() const { return impl_->http.port; }
std::string ContentServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->http.port); }

void ContentServer::SetFileFault(const std::string& fileName, Fault fault, int times) {
    std::lock_guard lock(impl_->m);
    if (fault == Fault::None) impl_->fileFaults.erase(fileName);
    else impl_->fileFaults[fileName] = {fault, times};
}

void ContentServer::FailNext(int count, Fault fault) {
    std::lock_guard lock(impl_->m);
    impl_->nextCount = count;
    impl_->nextFault = fault;
}

void ContentServer::ClearFaults() {
    std::lock_guard lock(impl_->m);
    impl_->fileFaults.clear();
    impl_->nextCount = 0;
}

void ContentServer::SetCutAt(uint64_t bytes) {
    std::lock_guard lock(impl_->m);
    impl_->cutAt = bytes;
}

void ContentServer::ReleaseStalled() { impl_->http.ReleaseStalled(); }

int ContentServer::Stalled() const { return impl_->http.Stalled(); }

std::vector<ContentServer::Request> ContentServer::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->requests.All();
}

size_t ContentServer::CountOf(std::string_view suffix) const {
    std::lock_guard lock(impl_->m);
    return impl_->requests.Count([&](const Request& r) { return std::string_view(r.path).ends_with(suffix); });
}

void ContentServer::ClearRequests() {
    std::lock_guard lock(impl_->m);
    impl_->requests.Clear();
}

bool ContentServer::ParseFault(std::string_view name, Fault& out) {
    using Names = ModeNames<Fault>;
    static constexpr Names::Entry kFaults[] = {{Fault::None, "none"},     {Fault::Fail, "fail"},
                                               {Fault::NotFound, "notfound"}, {Fault::Stall, "stall"},
                                               {Fault::CutShort, "cut"}, {Fault::WrongBody, "wrong"},
                                               {Fault::CutStall, "cut-stall"}, {Fault::CutAt, "cut-at"}};
    return Names::Parse(kFaults, name, out);
}

}  // namespace devserver

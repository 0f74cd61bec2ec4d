#pragma once
// A stand-in content server on loopback, for tests (in-process) and the runner: serves the files
// at the top of one folder by name ("GET /<file name>", a query string ignored), with HTTP Range
// requests ("bytes=N-" and "bytes=N-M", answered 206 with Content-Range, 416 past the end). A
// name that is not a plain file of the folder ("..", separators, a leading dot) is 404.
//
// It can be told to misbehave, for one file or for the next N requests of any file:
//   Fail      answers 500
//   NotFound  answers 404
//   Stall     holds the request until ReleaseStalled (or Stop), then answers 503
//   CutShort  announces the whole length, sends half of it and drops the connection
//   CutStall  announces the whole length, sends half of it, then holds the connection until
//             ReleaseStalled (or Stop) and drops it
//   WrongBody answers the right length with every byte changed
//   CutAt     announces the whole length, sends the first SetCutAt bytes of it and drops the
//             connection (all of it when it is shorter)
// Requests are recorded (path and Range header) so tests can tell what the client asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class ContentServer {
public:
    enum class Fault { None, Fail, NotFound, Stall, CutShort, WrongBody, CutStall, CutAt };

    struct Request {
        std::string path;   // "/PackageManifest_MjPackage.version"
        std::string range;  // the Range header, "" when none
        int status = 0;     // what was answered
    };

    explicit ContentServer(std::string folder, std::function<void(const std::string&)> log = nullptr);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and returns the port. Throws on failure.
    uint16_t Start(uint16_t port = 0);
    // Releases stalled requests, stops and joins.
    void Stop();
    uint16_t port() const;
    // "http://127.0.0.1:<port>" (no trailing slash: clients add "/<file name>").
    std::string url() const;

    // Serves the files under a folder path instead of the top ("/5.71/android": then
    // "GET /5.71/android/<file name>"); other paths are 404. Empty: the top again.
    void SetPathPrefix(std::string prefix);

    // The fault for every request of one file until cleared (Fault::None clears), or for its
    // next `times` requests.
    void SetFileFault(const std::string& fileName, Fault fault, int times = -1);
    // The fault for the next `count` requests, whatever they ask for (before the file faults).
    void FailNext(int count, Fault fault);
    void ClearFaults();
    // Bytes of the body a CutAt answer sends before it drops the connection (0 at start).
    void SetCutAt(uint64_t bytes);
    void ReleaseStalled();
    int Stalled() const;

    std::vector<Request> Requests() const;
    // Requests whose path (without the query) ends with the text.
    size_t CountOf(std::string_view suffix) const;
    void ClearRequests();

    static bool ParseFault(std::string_view name, Fault& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver

#pragma once
// The sample packages installed beside the program, packed into a temporary folder and served
// by an embedded content server for as long as this lives.
#include <filesystem>
#include <memory>
#include <string>

namespace devserver {
class ContentServer;
}

namespace client {

class EmbeddedContent {
public:
    EmbeddedContent();
    ~EmbeddedContent();
    EmbeddedContent(const EmbeddedContent&) = delete;
    EmbeddedContent& operator=(const EmbeddedContent&) = delete;

    // Packs and serves; false with the reason in *error. pathPrefix: the folder path the files
    // are served under ("" for the top).
    bool Start(std::string* error, const std::string& pathPrefix = "");
    std::string url() const;
    devserver::ContentServer& server() { return *server_; }

    // <prefix>/share/gamehall/content/packages (the build tree has the same layout).
    static std::string SamplePackagesDir();

private:
    std::filesystem::path folder_;
    std::unique_ptr<devserver::ContentServer> server_;
};

}  // namespace client

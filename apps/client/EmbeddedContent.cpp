/*
 * Packs the sample packages into a temporary folder named after the process id and serves that
 * folder; url() and server() need a Start that returned true, because the server is created there.
 */
#include "apps/client/EmbeddedContent.h"

#include <unistd.h>

#include <vector>

#include "apps/devserver/ContentServer.h"
#include "platform/packages/PackageBuilder.h"

namespace fs = std::filesystem;

namespace client {

std::string EmbeddedContent::SamplePackagesDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "content/packages";
    return (exe.parent_path().parent_path() / "share/gamehall/content/packages").lexically_normal().string();
}

EmbeddedContent::EmbeddedContent() = default;

bool EmbeddedContent::Start(std::string* error, const std::string& pathPrefix) {
    folder_ = fs::temp_directory_path() / ("gamehall-content-" + std::to_string(::getpid()));
    std::error_code ec;
    // A folder left by an earlier process with the same id must not mix with the new packages.
    fs::remove_all(folder_, ec);
    std::vector<engine::PackageManifest> built;
    if (!engine::PackageBuilder::BuildAll(SamplePackagesDir(), folder_.string(), &built, error)) return false;
    server_ = std::make_unique<devserver::ContentServer>(folder_.string());
    if (!pathPrefix.empty()) server_->SetPathPrefix(pathPrefix);
    server_->Start();
    return true;
}

EmbeddedContent::~EmbeddedContent() {
    // The server stops before the folder it serves is removed.
    if (server_) server_->Stop();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

std::string EmbeddedContent::url() const { return server_->url(); }

}  // namespace client

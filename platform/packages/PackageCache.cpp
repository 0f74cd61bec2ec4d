/*
 * Keeps one package's downloaded files on disk and answers whether a file is the one the manifest
 * describes. A download is written to a temp path, and Store checks it and moves it among the
 * cached files; Verify checks a cached file later. Both share verified_, which remembers the
 * digest each file matched, so a repeated Verify costs a size lookup instead of a hash. The
 * package_files helpers do the reading and writing of whole files.
 */
#include "platform/packages/PackageCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Application.h"
#include "platform/packages/Sha256.h"

namespace fs = std::filesystem;

namespace engine {

namespace package_files {

bool ReadWhole(const std::string& path, std::string& out, size_t maxBytes) {
    std::error_code ec;
    // The size is checked before memory is taken, so a file over maxBytes is never loaded. An
    // empty file reads as "" and succeeds; a file that shrinks before the read gives a short count
    // and false.
    auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(size, '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

bool WriteWhole(const std::string& path, const std::string& content) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system.
    std::string tmp = path + ".writing";
    {
        // trunc drops what an interrupted attempt may have left. The inner scope closes the stream
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

std::string Trim(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

}  // namespace package_files

PackageCache::PackageCache(std::string packageName)
    : root_(Application::persistentDataPath() + "/packages/" + packageName) {}

std::string PackageCache::FilePath(const std::string& fileName) const { return FilesDir() + "/" + fileName; }
std::string PackageCache::TempPath(const std::string& fileName) const { return TempDir() + "/" + fileName + ".temp"; }
std::string PackageCache::ManifestPath(const std::string& fileName) const { return root_ + "/manifests/" + fileName; }

// The package name is not stored by itself; it is the last part of root_, so root_ must end with
// it.
std::string PackageCache::VersionPath() const {
    auto name = fs::path(root_).filename().string();
    return root_ + "/" + PackageManifest::VersionFileName(name);
}

bool PackageCache::Verify(const PackageBundle& bundle) {
    const std::string path = FilePath(bundle.name);
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // Keyed by file name but compared by digest: when a new manifest keeps the name with another
    // digest, the entry is dropped and the file is hashed again.
    if (auto it = verified_.find(bundle.name); it != verified_.end()) {
        // Hashed once per session; a file removed or resized since then is checked again.
        if (!ec && size == bundle.size && it->second == bundle.sha256) return true;
        verified_.erase(it);
    }
    if (ec) return false;
    // A wrong size settles it without hashing: 900 bytes on disk where the manifest says 1000
    // count as a mismatch, and the file is deleted so that it can be fetched anew.
    auto digest = size == bundle.size ? Sha256::OfFile(path) : std::nullopt;
    if (!digest || *digest != bundle.sha256) {
        fs::remove(path, ec);
        return false;
    }
    verified_[bundle.name] = bundle.sha256;
    return true;
}

bool PackageCache::Store(const std::string& downloadedPath, const PackageBundle& bundle, std::string* error) {
    std::error_code ec;
    auto size = fs::file_size(downloadedPath, ec);
    std::string why;
    if (ec) {
        why = "the downloaded file is missing";
    } else if (size != bundle.size) {
        why = "size " + std::to_string(size) + " where the manifest says " + std::to_string(bundle.size);
    } else if (auto digest = Sha256::OfFile(downloadedPath); !digest || *digest != bundle.sha256) {
        why = "SHA-256 digest does not match the manifest";
    }
    if (!why.empty()) {
        // Whatever the reason, the rejected download goes, so a later attempt cannot resume from
        // bad bytes.
        fs::remove(downloadedPath, ec);
        if (error) *error = bundle.name + ": " + why;
        return false;
    }
    fs::create_directories(FilesDir(), ec);
    fs::rename(downloadedPath, FilePath(bundle.name), ec);
    if (ec) {
        fs::remove(downloadedPath, ec);
        if (error) *error = bundle.name + ": cannot move the download into the cache";
        return false;
    }
    // The digest was just checked, so the next Verify need not hash the file again.
    verified_[bundle.name] = bundle.sha256;
    return true;
}

// Makes the next Verify hash the file again; the file itself stays.
void PackageCache::Forget(const std::string& fileName) { verified_.erase(fileName); }

std::string PackageCache::ReadSavedVersion() const {
    std::string text;
    if (!package_files::ReadWhole(VersionPath(), text, PackageManifest::kMaxVersionBytes)) return "";
    text = package_files::Trim(std::move(text));
    // The version becomes part of file names, so text read from disk is checked before use. A
    // missing, oversized or unfit file gives "", the same as no saved version.
    return PackageManifest::IsSafeVersion(text) ? text : "";
}

bool PackageCache::SaveVersion(const std::string& version) const {
    return package_files::WriteWhole(VersionPath(), version);
}

}  // namespace engine

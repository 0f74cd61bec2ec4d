/*
 * Reads packaged files by entry name from either a zip archive or a plain folder. Each instance
 * probes its path once through OpenZip; if that yields an archive, look-ups go to libzip,
 * otherwise the entry name is checked and resolved under the folder. One mutex per instance covers
 * the probe and the reads, so threads can share an instance. The static URL functions build and
 * split jar and file addresses, and ReadUrl joins them to the readers.
 */
#include "platform/storage/AppPackage.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Entry names that stay inside a folder package.
bool SafeEntry(std::string_view entry) {
    // An absolute name has to be refused because joining it to the package path would replace that
    // path instead of extending it.
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string_view::npos) return false;
    fs::path p{std::string(entry)};
    // Compares whole path components: "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> out;
    // The size only reserves memory; the loop reads until the stream ends.
    auto size = fs::file_size(path, ec);
    if (!ec) out.reserve(static_cast<size_t>(size));
    // The last short read sets the fail state but still has a count, hence the gcount test:
    // 100,000 bytes arrive as 65,536, then 34,464, then 0.
    char buf[64 * 1024];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out.insert(out.end(), buf, buf + in.gcount());
    if (in.bad()) return std::nullopt;
    return out;
}

}  // namespace

struct AppPackage::Zip {
    zip_t* archive = nullptr;
    ~Zip() {
        // zip_discard closes the archive without writing anything back.
        if (archive) zip_discard(archive);
    }
};

AppPackage::AppPackage(std::string path) : path_(std::move(path)) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Zip type to destroy
// it.
AppPackage::~AppPackage() = default;

// Callers must hold mutex_.
AppPackage::Zip* AppPackage::OpenZip() {
    if (!probed_) {
        // Set before the attempt, so a failed open is remembered too: a file that appears later is
        // not noticed by this instance.
        probed_ = true;
        std::error_code ec;
        if (fs::is_regular_file(path_, ec)) {
            int err = 0;
            if (zip_t* z = zip_open(path_.c_str(), ZIP_RDONLY, &err)) {
                zip_ = std::make_unique<Zip>();
                zip_->archive = z;
            }
        }
    }
    return zip_.get();
}

bool AppPackage::IsZip() {
    std::lock_guard lock(mutex_);
    return OpenZip() != nullptr;
}

bool AppPackage::Exists(std::string_view entry) {
    std::lock_guard lock(mutex_);
    if (Zip* z = OpenZip()) return zip_name_locate(z->archive, std::string(entry).c_str(), 0) >= 0;
    std::error_code ec;
    return SafeEntry(entry) && fs::is_directory(path_, ec) && fs::is_regular_file(fs::path(path_) / entry, ec);
}

std::optional<std::vector<uint8_t>> AppPackage::ReadFile(std::string_view entry) {
    std::lock_guard lock(mutex_);
    if (Zip* z = OpenZip()) {
        zip_int64_t index = zip_name_locate(z->archive, std::string(entry).c_str(), 0);
        if (index < 0) return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z->archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) return std::nullopt;
        zip_file_t* f = zip_fopen_index(z->archive, static_cast<zip_uint64_t>(index), 0);
        if (!f) return std::nullopt;
        std::vector<uint8_t> out;
        // The stated size is only a hint: the data decides, and a damaged entry fails below.
        if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, 64u << 20)));
        uint8_t buf[64 * 1024];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
        // zip_fread returns 0 at the end and a negative value on an error, in which case the bytes
        // gathered so far are dropped.
        bool ok = n == 0;
        zip_fclose(f);
        if (!ok) return std::nullopt;
        return out;
    }
    if (!SafeEntry(entry)) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(path_, ec)) return std::nullopt;
    return ReadWholeFile(fs::path(path_) / entry);
}

std::optional<std::string> AppPackage::ReadText(std::string_view entry) {
    // Takes no lock here: ReadFile locks mutex_, and a std::mutex cannot be locked twice by one
    // thread.
    auto bytes = ReadFile(entry);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string AppPackage::JarUrl(std::string_view packagePath, std::string_view folder, std::string_view file) {
    std::string url = "jar:file://";
    url.append(packagePath).append("!/assets/").append(folder).append("/").append(file);
    return url;
}

std::optional<AppPackage::Location> AppPackage::ParseUrl(std::string_view url) {
    constexpr std::string_view kJar = "jar:file://", kFile = "file://";
    if (url.starts_with(kJar)) {
        std::string_view rest = url.substr(kJar.size());
        size_t bang = rest.find("!/");
        // A jar URL also needs a package path in front of the first "!/".
        if (bang == std::string_view::npos || bang == 0) return std::nullopt;
        return Location{std::string(rest.substr(0, bang)), std::string(rest.substr(bang + 2))};
    }
    if (url.starts_with(kFile)) {
        if (url.size() == kFile.size()) return std::nullopt;
        return Location{std::string(url.substr(kFile.size())), ""};
    }
    if (url.empty() || url.find("://") != std::string_view::npos) return std::nullopt;
    return Location{std::string(url), ""};
}

std::optional<std::vector<uint8_t>> AppPackage::ReadUrl(std::string_view url) {
    auto where = ParseUrl(url);
    if (!where) return std::nullopt;
    if (where->entry.empty()) return ReadWholeFile(where->package);
    // Opens the package for this one read and closes it again; for many entries, keeping one
    // AppPackage avoids the repeated opening.
    return AppPackage(where->package).ReadFile(where->entry);
}

}  // namespace engine

#include "services/files/FileUtils.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/storage/AppPackage.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using framework::MJDebug;

std::string Slashed(const fs::path& p) { return p.generic_string(); }

bool Matches(const std::string& pattern, const fs::path& p) {
    return ::fnmatch(pattern.c_str(), p.filename().c_str(), 0) == 0;
}

// Writes through a temporary file beside the target and renames it over the target.
void WriteWhole(const std::string& path, const char* data, size_t size) {
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        out.write(data, static_cast<std::streamsize>(size));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            throw std::runtime_error("cannot write " + path);
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw std::runtime_error("cannot write " + path + ": " + ec.message());
    }
}

void EnsureFolderOf(const std::string& filePath) {
    size_t slash = filePath.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    std::error_code ec;
    fs::create_directories(filePath.substr(0, slash), ec);
    if (ec) throw std::runtime_error("cannot create the folder of " + filePath + ": " + ec.message());
}

// Visits the entries below path (the whole tree when recursive), skipping what cannot be read.
template <class Visit>
void Walk(const std::string& path, bool recursive, Visit&& visit) {
    std::error_code ec;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            visit(*it);
    } else {
        for (auto it = fs::directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec))
            visit(*it);
    }
}

std::vector<std::string> ListFiles(const std::string& path, const std::string& pattern, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return out;
    auto visit = [&](const fs::directory_entry& e) {
        std::error_code fec;
        if (e.is_regular_file(fec) && Matches(pattern, e.path())) out.push_back(Slashed(e.path()));
    };
    Walk(path, recursive, visit);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::vector<std::string>> ListDirectories(const std::string& path, const std::string* pattern,
                                                        bool recursive) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        MJDebug::LogError("Directory does not exist ({0})", {path});
        return std::nullopt;
    }
    std::vector<std::string> out;
    auto visit = [&](const fs::directory_entry& e) {
        std::error_code dec;
        if (e.is_directory(dec) && (!pattern || Matches(*pattern, e.path()))) out.push_back(Slashed(e.path()));
    };
    Walk(path, recursive, visit);
    std::sort(out.begin(), out.end());
    return out;
}

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

bool FileUtils::EnsurePath(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::vector<std::string> FileUtils::GetFiles(const std::string& path, const std::string& searchPatten) {
    return ListFiles(path, searchPatten, true);
}

std::vector<std::string> FileUtils::GetTopDirFiles(const std::string& path, const std::string& searchPatten) {
    return ListFiles(path, searchPatten, false);
}

std::optional<std::vector<std::string>> FileUtils::GetDirectories(const std::string& directory) {
    return ListDirectories(directory, nullptr, false);
}

std::optional<std::vector<std::string>> FileUtils::GetDirectories(const std::string& rootPath,
                                                                  const std::string& searchpattern,
                                                                  SearchOption searchOption) {
    return ListDirectories(rootPath, &searchpattern, searchOption == SearchOption::AllDirectories);
}

bool FileUtils::PathExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string FileUtils::AppPackagePath() {
    std::string path = ClientSettings::GetString("app.package");
    return path.empty() ? engine::Application::dataPath() : path;
}

std::string FileUtils::ReadFileFromAssets(const std::string& filePath) {
    engine::AppPackage package(AppPackagePath());
    if (auto text = package.ReadText("assets/" + filePath)) return *text;
    MJDebug::LogError("readFromResource: no {0} in the app package", {filePath});
    return "";
}

void FileUtils::CopyStream(std::istream& source, std::ostream& target) {
    char buf[1024];
    for (;;) {
        source.read(buf, sizeof buf);
        std::streamsize n = source.gcount();
        if (n <= 0) break;
        target.write(buf, n);
    }
}

bool FileUtils::ByteArrayToFile(const std::string& str, std::span<const uint8_t> array) {
    try {
        WriteWhole(str, reinterpret_cast<const char*>(array.data()), array.size());
        return true;
    } catch (const std::exception& e) {
        MJDebug::LogError("Exception caught in process: [{0}]", {e.what()});
        return false;
    }
}

void FileUtils::WriteStringToFile(const std::string& filePath, const std::string& content) {
    EnsureFolderOf(filePath);
    WriteWhole(filePath, content.data(), content.size());
}

std::optional<std::string> FileUtils::ReadStringFromFile(const std::string& filePath) {
    std::error_code ec;
    std::ifstream in;
    if (fs::is_regular_file(filePath, ec)) in.open(filePath, std::ios::binary);
    if (!in.is_open()) {
        MJDebug::LogError("Could not find file '{0}'", {filePath});
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) {
        MJDebug::LogError("Could not read file '{0}'", {filePath});
        return std::nullopt;
    }
    return text;
}

void FileUtils::WriteStringListToFile(const std::string& filePath, const std::vector<std::string>& sList) {
    std::string text;
    for (const auto& s : sList) text.append(s).push_back('\n');
    EnsureFolderOf(filePath);
    WriteWhole(filePath, text.data(), text.size());
}

std::vector<std::string> FileUtils::ReadStringListFromFile(const std::string& filePath) {
    std::vector<std::string> lines;
    std::error_code ec;
    std::ifstream in;
    if (fs::is_regular_file(filePath, ec)) in.open(filePath, std::ios::binary);
    if (!in.is_open()) {
        MJDebug::LogError("Could not find file '{0}'", {filePath});
        return lines;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    if (in.bad()) MJDebug::LogError("Could not read file '{0}'", {filePath});
    return lines;
}

std::string FileUtils::ReadVersionData(const std::string& filePath) {
    std::error_code ec;
    if (!fs::is_regular_file(filePath, ec)) return "";
    std::ifstream in(filePath, std::ios::binary);
    std::string line;
    // The first line with any character decides, even when that is only white space: a
    // version file is written as one line, and a blank first line means no version.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) return std::string(Trim(line));
    }
    return "";
}

void FileUtils::WriteVersionData(const std::string& filePath, const std::string& verStr) {
    WriteStringListToFile(filePath, {verStr});
}

void FileUtils::CopyDir(const std::string& sourcePath, const std::string& targetPath) {
    std::error_code ec;
    if (!fs::is_directory(sourcePath, ec)) return;
    fs::create_directories(targetPath, ec);
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(sourcePath)) {
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(targetPath) / e.path().filename(), fs::copy_options::overwrite_existing);
        else if (e.is_directory()) folders.push_back(e.path());
    }
    for (const auto& f : folders) CopyDir(f.string(), Slashed(fs::path(targetPath) / f.filename()));
}

std::string FileUtils::GetMD5HashFromFile(const std::string& fileName) {
    try {
        return MD5::ComputeHashStringFromFile(fileName);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail, error:") + e.what());
    }
}

void FileUtils::DelFiles(const std::string& dir, const std::string& extension) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> doomed;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        // The extension is everything from the last dot of the file name, the dot included.
        std::string name = it->path().filename().string();
        size_t dot = name.rfind('.');
        if (dot != std::string::npos && name.substr(dot) == extension) doomed.push_back(it->path());
    }
    for (const auto& p : doomed) {
        std::error_code rec;
        if (!fs::remove(p, rec) && rec) MJDebug::LogError("DelFiles: cannot delete {0}: {1}", {Slashed(p), rec.message()});
    }
}

}  // namespace services

/*
 * Holds string secrets in memory and mirrors them to a JSON file that is rewritten whole on each
 * change. Every public call except FilePath takes the store's mutex; the getters and setters then
 * go through Entries, which loads the file on first use or when its path has changed. A setter
 * changes the map, calls Write, and puts the map back if Write throws, so memory does not run
 * ahead of the file. Entries must come before Write, because it sets the path that Write uses.
 */
#include "platform/security/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace engine {
namespace {

// Closes the descriptor on each way out, including a throw from Fail. Copying is disabled because
// two owners would close the same descriptor twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("SecureStore: " + what + " " + path + ": " + std::strerror(errno));
}

// Does no locking of its own: callers hold mutex for as long as they use the map reference that
// Entries returns.
class Store {
public:
    std::mutex mutex;

    // The entries of the current file, read once per path.
    std::map<std::string, std::string>& Entries() {
        std::string path = SecureStore::FilePath();
        // The path is compared on each call, so a changed persistentDataPath drops the old entries
        // and loads those of the new place.
        if (!loaded_ || path != path_) {
            path_ = path;
            entries_ = Read(path);
            loaded_ = true;
        }
        return entries_;
    }

    void Write() {
        std::string dir = path_.substr(0, path_.rfind('/'));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // Also covers a failed create_directories, whose error code is not looked at: chmod fails
        // on a missing folder. For a folder that already existed, it sets the mode anew.
        if (::chmod(dir.c_str(), 0700) != 0) Fail("cannot create", dir);

        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : entries_) j[k] = v;
        // Replacement bytes for invalid UTF-8 rather than an exception that would lose the write.
        const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

        // The temporary file sits in the same folder because rename replaces a file atomically
        // only within one file system.
        const std::string tmp = path_ + ".tmp";
        {
            Fd f(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (f.fd < 0) Fail("cannot write", tmp);
            // The mode given to open applies only to a file it creates; this sets it for a
            // leftover temporary file as well.
            if (::fchmod(f.fd, 0600) != 0) Fail("cannot protect", tmp);
            size_t done = 0;
            // write may take only part of the data, so the loop goes on from done, and a signal
            // interruption is simply retried.
            while (done < text.size()) {
                ssize_t n = ::write(f.fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ::unlink(tmp.c_str());
                    Fail("cannot write", tmp);
                }
                done += static_cast<size_t>(n);
            }
            // Flushed before the rename, so that the final name does not come to point at data
            // that had not reached the disk.
            if (::fsync(f.fd) != 0) {
                ::unlink(tmp.c_str());
                Fail("cannot sync", tmp);
            }
        }
        if (::rename(tmp.c_str(), path_.c_str()) != 0) {
            ::unlink(tmp.c_str());
            Fail("cannot replace", path_);
        }
    }

    // Discards memory only. Nothing is pending at this point, since each change has been written
    // or rolled back already.
    void Forget() {
        loaded_ = false;
        entries_.clear();
        path_.clear();
    }

private:
    static std::map<std::string, std::string> Read(const std::string& path) {
        std::map<std::string, std::string> out;
        Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (f.fd < 0) {
            // A missing file is the normal first start and gives an empty store without a warning.
            if (errno != ENOENT) Debug::LogWarning("SecureStore: cannot read " + path + ": " + std::strerror(errno));
            return out;
        }
        struct stat st{};
        // 077 masks the group and other permission bits: 0644 leaves 044 and is tightened, 0600
        // leaves 0 and passes.
        if (::fstat(f.fd, &st) == 0 && (st.st_mode & 077) != 0) {
            Debug::LogWarning("SecureStore: " + path + " was readable by others; restricting it to its owner");
            ::fchmod(f.fd, 0600);
        }
        std::string text;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(f.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        // With exceptions switched off, bad JSON comes back as a discarded value, and so does an
        // empty file.
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            // Unreadable secrets are lost already; start empty so that the next login can save.
            Debug::LogWarning("SecureStore: " + path + " is damaged; its entries are ignored");
            return out;
        }
        // Values that are not strings are skipped, so the next Write leaves them out of the file.
        for (auto& [k, v] : j.items())
            if (v.is_string()) out[k] = v.get<std::string>();
        return out;
    }

    bool loaded_ = false;
    std::string path_;
    std::map<std::string, std::string> entries_;
};

Store& TheStore() {
    static Store s;
    return s;
}

}  // namespace

std::string SecureStore::FilePath() { return Application::persistentDataPath() + "/secure/store.json"; }

void SecureStore::SetString(const std::string& key, const std::string& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto& entries = s.Entries();
    auto old = entries.find(key);
    // An optional tells a key that was absent from one that held an empty string, so the rollback
    // either erases or restores.
    std::optional<std::string> previous;
    if (old != entries.end()) previous = old->second;
    entries[key] = value;
    try {
        s.Write();
    } catch (...) {
        // Keep memory and file in step: the value that could not be stored is not kept either.
        if (previous) entries[key] = *previous;
        else entries.erase(key);
        throw;
    }
}

std::string SecureStore::GetString(const std::string& key, const std::string& defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto& entries = s.Entries();
    auto it = entries.find(key);
    return it == entries.end() ? defaultValue : it->second;
}

bool SecureStore::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Entries().count(key) != 0;
}

void SecureStore::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto& entries = s.Entries();
    auto it = entries.find(key);
    // Deleting an unknown key returns without touching the file.
    if (it == entries.end()) return;
    std::string previous = it->second;
    entries.erase(it);
    try {
        s.Write();
    } catch (...) {
        entries[key] = previous;
        throw;
    }
}

void SecureStore::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto& entries = s.Entries();
    // A full copy, since any failure has to bring back the whole map.
    auto previous = entries;
    entries.clear();
    try {
        s.Write();
    } catch (...) {
        entries = std::move(previous);
        throw;
    }
}

void SecureStore::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Forget();
}

}  // namespace engine

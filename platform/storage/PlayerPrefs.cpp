/*
 * Stores typed settings in an SQLite table and serves reads from an in-memory copy of it. The
 * public functions lock one process-wide Store and pass through EnsureOpen, which opens the
 * database and loads the rows when needed; Close only releases them. A write goes to the database
 * first and to the cache after it succeeded, so a failed write leaves the cached value as it was.
 * When the file cannot be written, the store opens it for reading, and writes throw.
 */
#include "platform/storage/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <variant>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace engine {
namespace {

using Stored = std::variant<int, float, std::string>;

// The methods do not lock; callers hold mutex for the whole call and for as long as they use a
// pointer from Get.
class Store {
public:
    ~Store() { CloseLocked(); }

    std::mutex mutex;

    // Opens (or re-opens after the data path moved) and loads every row into the cache. A file
    // this process may not write (a read-only copy, a locked-down folder) still opens for
    // reading, so the player keeps their settings; writes to it then fail with a clear error.
    void EnsureOpen() {
        std::string path = PlayerPrefs::FilePath();
        // The path is worked out on each call, so a moved data path closes the old database and
        // loads the new one.
        if (db_ && path == path_) return;
        CloseLocked();
        path_ = path;
        try {
            OpenLocked();
        } catch (...) {
            // Clears the half-opened state, so that the next call starts again from a closed
            // store.
            CloseLocked();
            throw;
        }
    }

    void Put(const std::string& key, Stored value) {
        EnsureOpen();
        // Must come before the statements are used: it may close and reopen the database, which
        // replaces upsert_ and delete_.
        CheckWritable();
        sqlite3_reset(upsert_);
        // Unbound parameters are NULL, so only the column of the current type gets a value.
        // Overwriting the int 5 with "on" stores kind 2, NULL in ival and fval, and "on" in sval.
        sqlite3_clear_bindings(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int64(upsert_, 3, *i);
        if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 4, *f);
        if (auto* s = std::get_if<std::string>(&value))
            sqlite3_bind_text(upsert_, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        Step(upsert_);
        cache_[key] = std::move(value);
    }

    // Returns null for an unknown key. The pointer leads into the cache and is invalid once the
    // key is deleted or the store is closed or reloaded.
    const Stored* Get(const std::string& key) {
        EnsureOpen();
        auto it = cache_.find(key);
        return it == cache_.end() ? nullptr : &it->second;
    }

    void Delete(const std::string& key) {
        EnsureOpen();
        CheckWritable();
        sqlite3_reset(delete_);
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Step(delete_);
        cache_.erase(key);
    }

    void DeleteAll() {
        EnsureOpen();
        CheckWritable();
        Exec("DELETE FROM prefs");
        cache_.clear();
    }

    void Checkpoint() {
        EnsureOpen();
        // Each write was committed when it was made; this only moves finished WAL content into the
        // main file. The passive mode does not wait for other connections, and its result is not
        // used.
        if (!readOnly_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    void CloseLocked() {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // some.
        FinalizeStatements();
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        readOnly_ = retryWrite_ = false;
        // Clearing the path and the handle makes the next EnsureOpen open the file and reload the
        // rows.
        path_.clear();
        cache_.clear();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("PlayerPrefs: " + what + " (" + path_ + ")");
    }
    std::string DbError() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

    void Open(const std::string& name, int flags) {
        if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails. The message is read from
            // it before it is closed; a null handle means that memory ran out.
            std::string msg = DbError();
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            Fail("cannot open the file: " + msg);
        }
    }

    void OpenLocked() {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        // Taken before the open, which may itself create the file. With no earlier file there are
        // no settings to fall back to, so failures below are passed on to the caller.
        const bool exists = std::filesystem::exists(path_, ec);
        try {
            Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        } catch (const std::runtime_error&) {
            if (!exists) throw;
            Open(path_, SQLITE_OPEN_READONLY);
        }
        // SQLite falls back to reading by itself when the file is write-protected.
        readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
        whyReadOnly_ = "the file is read-only";
        retryWrite_ = false;
        if (!readOnly_) {
            try {
                OpenForWriting();
                return;
            } catch (const std::runtime_error&) {
                if (!exists) throw;
                // A full disk cannot take the journal: the settings already stored are still
                // read, and each later write tries the file again in case space came back.
                whyReadOnly_ = DbError();
                retryWrite_ = true;
                readOnly_ = true;
                FinalizeStatements();
                // Closes only the handle and not through CloseLocked, which would clear path_ and
                // retryWrite_ while both are still needed.
                sqlite3_close(db_);
                db_ = nullptr;
                Open(path_, SQLITE_OPEN_READONLY);
            }
        }
        // readOnly_ is true here, as the writable case has returned above, so LoadRows first
        // checks that the table exists.
        try {
            LoadRows();
        } catch (const std::runtime_error&) {
            // A WAL file needs its shared-memory file beside it, which a reader that may not
            // write cannot create; nobody writes this file meanwhile, so read it as it stands.
            sqlite3_close(db_);
            db_ = nullptr;
            Open("file:" + UriPath(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            LoadRows();
        }
        Debug::LogWarning("PlayerPrefs: " + path_ + " cannot be written (" + whyReadOnly_ +
                          "); settings are read from it, changes fail");
    }

    void OpenForWriting() {
        // With a write-ahead log, synchronous=NORMAL does not sync on every commit: a power cut
        // may lose the latest changes but does not corrupt the database.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
             "ival INTEGER, fval REAL, sval TEXT)");
        Prepare(upsert_,
                "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ival=excluded.ival, fval=excluded.fval, "
                "sval=excluded.sval");
        Prepare(delete_, "DELETE FROM prefs WHERE key = ?1");
        // Runs last, when the table is sure to exist.
        LoadRows();
    }

    void FinalizeStatements() {
        if (upsert_) sqlite3_finalize(upsert_);
        if (delete_) sqlite3_finalize(delete_);
        // Nulled so that a second call, such as CloseLocked after a failed open, does not finalize
        // them twice.
        upsert_ = delete_ = nullptr;
    }

    // Escapes the characters that would end or alter the path inside a file: URI. In "a?b" the '?'
    // is 0x3F, so 3 and 15 pick '3' and 'F' and the result is "a%3Fb".
    static std::string UriPath(const std::string& path) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        // The unsigned type matters: as negative values, UTF-8 bytes from 0x80 up would pass the
        // test for control characters and index kHex out of range.
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20) {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    void LoadRows() {
        cache_.clear();
        sqlite3_stmt* q = nullptr;
        if (readOnly_) {
            // A read-only file that never got the table holds no settings.
            int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='prefs'", -1, &q,
                                        nullptr);
            if (rc != SQLITE_OK) Fail("cannot read the file: " + DbError());
            rc = sqlite3_step(q);
            // Finalized before either outcome is handled, so that the connection can be closed if
            // Fail throws.
            sqlite3_finalize(q);
            q = nullptr;
            if (rc == SQLITE_DONE) return;
            if (rc != SQLITE_ROW) Fail("cannot read the file: " + DbError());
        }
        Prepare(q, "SELECT key, kind, ival, fval, sval FROM prefs");
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            auto* k = sqlite3_column_text(q, 0);
            std::string key = k ? reinterpret_cast<const char*>(k) : "";
            // Kinds other than 0 and 1 are read as text, and NULL text becomes an empty string.
            switch (sqlite3_column_int(q, 1)) {
                case 0: cache_[key] = static_cast<int>(sqlite3_column_int64(q, 2)); break;
                case 1: cache_[key] = static_cast<float>(sqlite3_column_double(q, 3)); break;
                default: {
                    auto* t = sqlite3_column_text(q, 4);
                    cache_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                              static_cast<size_t>(sqlite3_column_bytes(q, 4)));
                }
            }
        }
        sqlite3_finalize(q);
        // The loop also ends on an error. Throwing here keeps a partly read table from passing for
        // the full settings and lets OpenLocked try its fallback.
        if (rc != SQLITE_DONE) Fail("cannot read the file: " + DbError());
    }

    void CheckWritable() {
        // Closing first forces a full reopen, which tries the file for writing again and reloads
        // the cache. If it is still not writable, the check below throws with the new reason.
        if (readOnly_ && retryWrite_) {
            CloseLocked();
            EnsureOpen();
        }
        if (readOnly_) Fail("cannot write: " + whyReadOnly_);
    }

    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            Fail(msg);
        }
    }
    void Prepare(sqlite3_stmt*& stmt, const char* sql) {
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(DbError());
    }
    void Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // Resets after failures as well, so the statement does not stay active on the connection;
        // rc keeps the outcome.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) Fail("write failed: " + DbError());
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool readOnly_ = false;
    // Opened for reading only because setting the file up for writing failed (not for want of
    // the right to write it).
    bool retryWrite_ = false;
    std::string whyReadOnly_;
    std::string path_;
    std::unordered_map<std::string, Stored> cache_;
};

Store& TheStore() {
    static Store s;
    return s;
}

}  // namespace

namespace {

template <class T>
void Set(const std::string& key, T value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Put(key, std::move(value));
}

// The stored value when it has type T, else the default.
template <class T>
T Get(const std::string& key, const T& defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    // The pointer is used and the value copied while the lock is still held.
    const Stored* v = s.Get(key);
    // Types are not converted: after SetFloat("volume", 0.5f), GetInt("volume", 3) returns 3.
    const T* typed = v ? std::get_if<T>(v) : nullptr;
    return typed ? *typed : defaultValue;
}

}  // namespace

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/prefs.sqlite"; }

void PlayerPrefs::SetInt(const std::string& key, int value) { Set<int>(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Set<float>(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    // True whatever type the key holds, so a getter of another type may still return its default.
    return s.Get(key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Delete(key);
}

void PlayerPrefs::DeleteAll() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.DeleteAll();
}

void PlayerPrefs::Save() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Checkpoint();
}

void PlayerPrefs::Close() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    // The store stays usable: the next call that needs it opens the file again.
    s.CloseLocked();
}

}  // namespace engine

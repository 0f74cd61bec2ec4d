/*
 * Downloads a file in a coroutine and puts it in place according to its type. Sync fills a
 * component and starts Run, which makes attempts until Finish accepts the file or the retry budget
 * shared by the downloads is used up. Run, Finish and Failed only set m_progress, m_isStart and
 * m_isOver; Update reads these and makes the callbacks. Bytes go to the partial path, then to
 * tempPath, and from there to the target folder, so a broken transfer never stands under the final
 * name.
 */
#include "services/download/DownZip.h"

#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/web/WebRequest.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"
#include "services/files/FileUtils.h"

namespace services {

namespace fs = std::filesystem;
using framework::MJDebug;

std::atomic<int> DownZip::MaxTryTime{DownZip::kMaxTryTime};

namespace {

uint64_t MaxBytes() {
    const int64_t mib = ClientSettings::GetInt(DownZip::kMaxMiBKey, static_cast<int>(DownZip::kDefaultMaxBytes >> 20));
    // 512 MiB becomes 536870912 bytes; zero or a negative setting gives the default. The value is
    // widened to 64 bits before the shift because 2048 MiB no longer fits a 32-bit int.
    return mib > 0 ? static_cast<uint64_t>(mib) << 20 : DownZip::kDefaultMaxBytes;
}

// Delete, then move: the file takes the destination's place.
void Replace(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    // Without an error code this throws on failure, which Finish catches and turns into a final
    // failure.
    fs::rename(from, to);
}

// "bytes */N" of a 416 answer; -1 when absent.
int64_t UnsatisfiedLength(const engine::WebRequest& r) {
    const std::string* range = r.GetResponseHeader("Content-Range");
    if (!range) return -1;
    auto slash = range->rfind('/');
    if (slash == std::string::npos) return -1;
    try {
        return std::stoll(range->substr(slash + 1));
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

std::string DownZip::DownTempPath() { return engine::Application::persistentDataPath() + "/Temp"; }

std::string DownZip::FileNameOf(const std::string& url) {
    // The query goes first because it may hold slashes itself: "res/b.zip?v=1/2" becomes
    // "res/b.zip" and then "b.zip".
    std::string s = url.substr(0, url.find_first_of("?#"));
    s = s.substr(s.find_last_of('/') == std::string::npos ? 0 : s.find_last_of('/') + 1);
    for (char& c : s)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == ':') c = '_';
    if (s.empty() || s == "." || s == "..") s = "download";
    // The line above guarantees at least one character, so s[0] exists; ".a" becomes "_a".
    if (s[0] == '.') s[0] = '_';
    return s;
}

std::string DownZip::TempPathFor(const std::string& url) {
    // Keyed by the URL too: two URLs that end in the same name never share a partial file.
    return DownTempPath() + "/" + MD5::ComputeHashString(std::string_view(url)).substr(0, 8) + "_" + FileNameOf(url);
}

DownZip* DownZip::Sync(const DownloadUnit& unit, ProgressCallback OnProgress, FinishCallback OnFinish) {
    auto* host = engine::GameObject::Create("DownZip");
    engine::DontDestroyOnLoad(host);
    auto* d = host->AddComponent<DownZip>();
    d->fileUrl = unit.downUrl;
    d->filePath = unit.savePath;
    d->downType = unit.downType;
    d->md5 = unit.md5;
    d->fileName = FileNameOf(unit.downUrl);
    d->tempPath = TempPathFor(unit.downUrl);
    d->OnProgress = std::move(OnProgress);
    d->OnFinish = std::move(OnFinish);
    // The fields are set before the start because Run builds its paths and request from them.
    d->StartCoroutine(d->Run());
    return d;
}

void DownZip::Update() {
    if (m_isStart && OnProgress) OnProgress(fileName, m_progress);
    if (m_isOver == 0) return;
    // The callback is moved out so that it is called from a local. tempPath and fileName are still
    // read after Destroy, so the component has to live until finish returns. On success tempPath
    // is passed for every type, though the file itself remains there only for "apk".
    auto finish = std::move(OnFinish);
    const bool ok = m_isOver == 1;
    m_isOver = 0;  // reported once
    engine::Destroy(this);
    if (finish) finish(ok ? tempPath : fileName, ok);
}

void DownZip::Cancel() { engine::Destroy(this); }

void DownZip::OnDestroy() {
    // The request is null between two attempts, while Run waits to try again.
    if (request_) request_->Abort();  // the partial file stays for a later resume
    request_.reset();
}

// Only records the outcome; OnFinish follows from the next Update.
void DownZip::Failed(const std::string& why) {
    lastError = why;
    m_isStart = false;
    m_progress = 1;
    m_isOver = 2;
    MJDebug::LogError("DownZip: {0} failed after {1} attempts: {2}",
                      {engine::Value(fileName), engine::Value(static_cast<int64_t>(attempts)), engine::Value(why)});
}

engine::Routine DownZip::Run() {
    m_isStart = true;
    const fs::path partial = PartialPath();
    std::error_code ec;
    for (;;) {
        ++attempts;
        // A file left complete by an earlier run is resumed like a partial one: the server then
        // confirms its length (416) or sends what is missing.
        if (fs::exists(tempPath, ec)) {
            fs::remove(partial, ec);
            fs::rename(tempPath, partial, ec);
        }
        fs::create_directories(partial.parent_path(), ec);
        request_ = engine::WebRequest::Get(fileUrl);
        request_->ResumeDownloadToFile(partial.string());
        request_->SetMaxBodyBytes(MaxBytes());
        request_->Send();
        auto lastNews = std::chrono::steady_clock::now();
        uint64_t lastBytes = 0;
        bool stalled = false;
        while (!request_->isDone()) {
            const uint64_t got = request_->downloadedBytes();
            const auto now = std::chrono::steady_clock::now();
            if (got != lastBytes) {
                lastBytes = got;
                // The clock starts anew with each growth in bytes. An attempt is given up after
                // 3000 ms if nothing has come yet, and after 4000 ms of silence once bytes have
                // arrived.
                lastNews = now;
            } else if (now - lastNews > std::chrono::milliseconds(got == 0 ? TimeOutWait : TimeOutWait + ReadWriteTimeOut)) {
                stalled = true;
                request_->Abort();
                break;
            }
            if (const std::string* len = request_->GetResponseHeader("Content-Length")) {
                try {
                    // Content-Length of a resumed answer covers the remainder only. With 300 bytes
                    // held, a length of 700 and 200 received, progress is 500 / 1000 = 0.5. The
                    // cap of 0.99 keeps 1 for the end.
                    const double total = static_cast<double>(request_->resumedFrom()) + std::stod(*len);
                    if (total > 0)
                        m_progress = static_cast<float>(std::min(0.99, (request_->resumedFrom() + got) / total));
                } catch (const std::exception&) {
                }
            }
            co_await engine::NextFrame{};
        }
        // New bytes restore the shared budget to 20 for all downloads, unless this one has had an
        // MD5 mismatch.
        if (lastBytes > 0 && refillBudget_) MaxTryTime = kMaxTryTime;

        std::string why;
        if (!stalled && request_->result() == engine::WebRequest::Result::Success) {
            // A false result has two meanings: with m_isOver at 2 Failed was called and the loop
            // must end, while an MD5 mismatch leaves it at 0 and is tried again.
            if (Finish()) co_return;
            why = lastError;
            if (m_isOver == 2) co_return;  // a failed unpack is final
        } else if (!stalled && request_->responseCode() == 416) {
            const auto held = fs::file_size(partial, ec);
            if (!ec && UnsatisfiedLength(*request_) == static_cast<int64_t>(held)) {
                if (Finish()) co_return;  // it was complete
                why = lastError;
                if (m_isOver == 2) co_return;
            } else if (!retriedRangeOnce_) {
                retriedRangeOnce_ = true;  // the partial file is not ours: start again, once
                fs::remove(partial, ec);
                // Skips the budget, so this restart costs no retry, though attempts still counts
                // it.
                continue;
            } else {
                why = "the server refused the range again (416)";
            }
        } else {
            why = stalled ? "no data for " + std::to_string((lastBytes ? TimeOutWait + ReadWriteTimeOut : TimeOutWait) / 1000) + " s"
                          : request_->error();
        }
        request_.reset();
        // fetch_sub returns the value before the subtraction: from 20, twenty failures pass and
        // the next one sees 0 and ends the download.
        if (MaxTryTime.fetch_sub(1) <= 0) {
            Failed(why);
            co_return;
        }
        co_await engine::WaitForSecondsRealtime{0.01f};
    }
}

bool DownZip::Finish() {
    const fs::path partial = PartialPath();
    std::error_code ec;
    // The request is released before the file it was writing is moved.
    request_.reset();
    try {
        Replace(partial, tempPath);
        if (downType == "zip") {
            m_progress = 0.99f;
            if (!Unzip()) {
                Failed(lastError);  // no retry: the archive stays for a look
                return false;
            }
            fs::remove(tempPath, ec);
        } else if (downType == "ab") {
            m_progress = 1;
            const std::string got = FileUtils::GetMD5HashFromFile(tempPath);
            // Compared as text, so the expected value must use the same letter case as the
            // computed one.
            if (got != md5) {
                // Fetched again from zero, from the same shared budget; its bytes are no progress.
                fs::remove(tempPath, ec);
                // Stays false for the rest of this download, so repeated mismatches use up the
                // budget instead of refilling it.
                refillBudget_ = false;
                lastError = "MD5 " + got + " is not the expected " + md5;
                return false;
            }
            fs::create_directories(filePath, ec);
            Replace(tempPath, fs::path(filePath) / fileName);
        } else if (downType == "text" || downType == "res") {
            fs::create_directories(filePath, ec);
            Replace(tempPath, fs::path(filePath) / fileName);
        } else if (downType != "apk") {
            // The type is first looked at after the transfer, so an unknown one is refused only
            // once the file has arrived. "apk" passes with nothing more to do.
            Failed("unknown download type " + downType);
            return false;
        }
    } catch (const std::exception& e) {
        Failed(e.what());
        return false;
    }
    m_progress = 1;
    m_isStart = false;
    m_isOver = 1;
    return true;
}

bool DownZip::Unzip() { return UnZipFile(tempPath, filePath, &lastError); }

// Each entry is written to a ".unzip" file and renamed when complete. The first error stops the
// loop, and entries finished before it stay in the folder.
bool DownZip::UnZipFile(const std::string& archive, const std::string& folder, std::string* error) {
    std::string ignored;
    std::string& lastError = error ? *error : ignored;
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        lastError = "not a zip archive";
        return false;
    }
    std::error_code rootError;
    // Resolves links in the part of the path that exists, and accepts a folder not yet created.
    // Targets get the same treatment, so the two can be compared.
    const fs::path root = fs::weakly_canonical(fs::path(folder), rootError);
    if (rootError) {
        zip_discard(z);
        lastError = "cannot use the folder " + folder + ": " + rootError.message();
        return false;
    }
    const uint64_t bound = MaxBytes();
    uint64_t written = 0;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) continue;
        const std::string name = st.name;
        if (name.empty() || name.back() == '/' || name.back() == '\\') continue;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
        // For Unix entries the upper 16 bits of the attributes hold the file mode.
        if (opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16)) continue;  // links could point anywhere
        std::error_code ec;
        const fs::path target = fs::weakly_canonical(root / fs::path(name).relative_path(), ec);
        // With the root "/data/res", the name "a/../../b" resolves to "/data/b" and gives "../b"
        // here, whose first part ".." gets it skipped.
        auto rel = target.lexically_relative(root);
        if (ec) {
            lastError = "cannot place " + name + ": " + ec.message();
            ok = false;
            break;
        }
        if (fs::path(name).is_absolute() || rel.empty() || *rel.begin() == "..") continue;  // outside the folder
        fs::create_directories(target.parent_path(), ec);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            lastError = "cannot read " + name;
            ok = false;
            break;
        }
        const fs::path part = target.string() + ".unzip";
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        char buf[65536];
        zip_int64_t got;
        while (ok && (got = zip_fread(f, buf, sizeof buf)) > 0) {
            // Counts the bytes really unpacked, summed over all entries, rather than sizes the
            // archive states.
            written += static_cast<uint64_t>(got);
            if (written > bound) {
                lastError = "the archive unpacks beyond " + std::to_string(bound >> 20) + " MiB";
                ok = false;
            }
            out.write(buf, got);
        }
        // got is set by now: ok is true when the loop above begins, so zip_fread runs at least
        // once.
        if (got < 0) {
            lastError = "cannot read " + name;
            ok = false;
        }
        zip_fclose(f);
        out.close();
        // One test covers a failed open, write or final flush, which is why it comes after close.
        if (!out) {
            lastError = "cannot write " + target.string();
            ok = false;
        }
        if (ok) {
            fs::remove(target, ec);
            fs::rename(part, target, ec);
            // rename resets ec, so this judges the rename alone and not the removal before it.
            if (ec) {
                lastError = "cannot write " + target.string() + ": " + ec.message();
                ok = false;
            }
        }
        if (!ok) fs::remove(part, ec);
    }
    zip_discard(z);
    return ok;
}

}  // namespace services

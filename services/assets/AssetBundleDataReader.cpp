/*
 * Parses a manifest held whole in data_, with pos_ as the one cursor through it. Read checks the
 * magic with Begin, and Run then repeats ReadRecords, which calls the form's own ReadOne, until a
 * step is Done or Error. AddRecord files each finished record in the lookup maps, so records read
 * before an error stay there. Analyze belongs after the read: it turns dependency names into
 * pointers to records owned by infoMap.
 */
#include "services/assets/AssetBundleDataReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "framework/logging/MJDebug.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"

namespace services {

namespace {

using framework::MJDebug;

// The whole text must be one number in range: " 12 " gives 12, while "12x", "+5" and an
// overflowing number give false. out may have changed even then, so use it only on true.
bool ParseInt(std::string_view text, int64_t& out) {
    // Surrounding blanks are tolerated, anything else is not a count.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The record counter starts at 1 and a frame passes whenever it reaches a multiple of perFrame:
// the first frame reads perFrame - 1 records, every later one perFrame.
engine::Routine ReadOverFrames(AssetBundleDataReader* reader, std::function<void(AssetBundleDataReader::Step)> end,
                               int perFrame) {
    for (int batch = perFrame - 1;; batch = perFrame) {
        // The routine holds a bare pointer, so the reader must outlive it, and no second Read may
        // start meanwhile, since both would share data_ and pos_.
        auto step = reader->ReadRecords(batch);
        if (step != AssetBundleDataReader::Step::More) {
            end(step);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

// Ends a line at "\n", "\r" or "\r\n", and also returns a last line without an ending. A blank
// line is an empty view; nullopt means no bytes are left. The view points into data_ and dies when
// data_ changes, so callers copy what they keep.
std::optional<std::string_view> AssetBundleDataReader::Line() {
    if (pos_ >= data_.size()) return std::nullopt;
    const size_t start = pos_;
    // A plain scan: find_first_of tries every byte against the set one memchr at a time.
    size_t end = start;
    const size_t n = data_.size();
    const char* d = data_.data();
    while (end < n && d[end] != '\n' && d[end] != '\r') ++end;
    if (end == n) {
        pos_ = data_.size();
        return std::string_view(data_).substr(start);
    }
    pos_ = end + 1;
    if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    return std::string_view(data_).substr(start, end - start);
}

// Skips a UTF-8 byte order mark, then asks only that the first line start with the magic. The
// lookup maps are not cleared, so reading again adds to what they hold.
bool AssetBundleDataReader::Begin(std::string bytes) {
    data_ = std::move(bytes);
    pos_ = 0;
    records_ = 0;
    if (data_.size() >= 3 && std::memcmp(data_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    auto header = Line();
    return header && header->size() >= 4 && std::memcmp(header->data(), kTextMagic, 4) == 0;
}

// records_ counts finished records, so the one being read is the next: after two good records the
// message names record 3.
AssetBundleDataReader::Step AssetBundleDataReader::Fail(std::string why) {
    error_ = "dep.all: record " + std::to_string(records_ + 1) + ": " + std::move(why);
    return Step::Error;
}

// Takes ownership of the record. Dependencies gather per bundle: two assets of one bundle that
// need "b" and "b", "c" leave the set {"b", "c"}. A bundle without dependencies still gets an
// empty set.
void AssetBundleDataReader::AddRecord(std::unique_ptr<AssetBundleData> r, bool keyByBundle) {
    auto& needs = bundleNameNeedsChilds[r->abName];
    // The text form keeps its dependencies only in the bundle's set: they move there.
    if (keyByBundle) {
        for (const auto& d : r->dependencies) needs.insert(d);
    } else {
        for (auto& d : r->dependencies) needs.insert(std::move(d));
    }
    // The value is the bundle name, and the first record with a short name wins. The assignments
    // below let the last record win instead.
    shortName2FullName.try_emplace(r->resName, r->abName);
    fullName2ABName[r->resNameWithDir] = r->abName;
    abName2fullName[r->abName] = r->resNameWithDir;
    if (EndsWith(r->resName, AtlasFileExtension)) _atlasMap[r->resName] = r->resNameWithDir;
    ++records_;
    if (keyByBundle) {
        // The binary form's own key, beside the path every form is found by.
        if (r->abName != r->resNameWithDir) {
            // A later record of the bundle replaces the earlier one in place, reusing its storage.
            auto& byBundle = infoMap[r->abName];
            // Assigning into the existing object keeps its address, so pointers to it stay valid.
            if (byBundle) *byBundle = *r;
            else byBundle = std::make_unique<AssetBundleData>(*r);
        }
        // The path entry takes the record itself, so the copy for the bundle key has to be made
        // first. A repeated path destroys the earlier record, and with it the target of pointers
        // taken during the read.
        auto& byPath = infoMap[r->resNameWithDir];
        byPath = std::move(r);
    } else {
        // The text form lists dependencies only through the bundles' sets.
        r->dependencies.clear();
        infoMap[r->resNameWithDir] = std::move(r);
    }
}

// Reads the lines in fixed order: path, bundle, short name, hash, kind, dependency count, the
// dependencies, a separator. A blank path or the end of the data ends the manifest normally.
AssetBundleDataReader::Step AssetBundleDataReader::ReadOne() {
    auto path = Line();
    if (!path || path->empty()) return Step::Done;
    auto r = std::make_unique<AssetBundleData>();
    r->resNameWithDir = std::string(*path);
    auto ab = Line();
    auto shortName = Line();
    if (!ab || !shortName) return Fail("cut short before its short name");
    r->abName = std::string(*ab);
    r->resName = std::string(*shortName);
    r->hash = std::string(Line().value_or(""));
    // Both stay 0 when their line is blank or missing; only text that is no number is an error.
    int64_t type = 0, count = 0;
    if (auto t = Line(); t && !t->empty() && !ParseInt(*t, type)) return Fail("kind is not a number");
    if (auto c = Line(); c && !c->empty() && !ParseInt(*c, count)) return Fail("dependency count is not a number");
    // Each dependency takes at least a line ending: more than the bytes left is a lie.
    if (count < 0 || static_cast<uint64_t>(count) > data_.size() - pos_ + 1) return Fail("dependency count out of range");
    r->compositeType = static_cast<AssetBundleExportType>(type);
    // Names missing at the end of the data become empty strings, not an error.
    for (int64_t i = 0; i < count; ++i) r->dependencies.emplace_back(Line().value_or(""));
    Line();  // the separator
    AddRecord(std::move(r), false);
    return Step::More;
}

// More means only that the batch was used up; the next call may find no record and return Done.
AssetBundleDataReader::Step AssetBundleDataReader::ReadRecords(int maxRecords) {
    for (int i = 0; i < maxRecords; ++i) {
        Step s = ReadOne();
        if (s != Step::More) return s;
    }
    return Step::More;
}

void AssetBundleDataReader::Reserve(size_t records) {
    infoMap.reserve(records);
    shortName2FullName.reserve(records);
    fullName2ABName.reserve(records);
    abName2fullName.reserve(records / 2);
    bundleNameNeedsChilds.reserve(records / 2);
}

void AssetBundleDataReader::Run(Callback callback, ErrorCallback onError, int perFrame) {
    auto end = [this, callback = std::move(callback), onError = std::move(onError)](Step step) {
        // The buffer is released before either callback runs. The cursor is not reset, so Begin
        // must come before any further reading.
        data_.clear();
        data_.shrink_to_fit();
        if (step == Step::Error) {
            MJDebug::LogError(error_);
            if (onError) onError(error_);
            return;
        }
        if (callback) callback();
    };
    // Without a behaviour the whole manifest is read here, and the callback runs before Read
    // returns. perFrame then changes nothing in the outcome.
    if (!bundle) {
        Step s;
        do s = ReadRecords(perFrame);
        while (s == Step::More);
        end(s);
        return;
    }
    bundle->StartCoroutine(ReadOverFrames(this, std::move(end), perFrame));
}

void AssetBundleDataReader::Read(std::string bytes, Callback callback, ErrorCallback onError) {
    if (!Begin(std::move(bytes))) {
        if (callback) callback();
        return;
    }
    // A text record takes at least eight lines: room for that many, so the maps never rehash.
    Reserve(static_cast<size_t>(std::count(data_.begin() + static_cast<std::ptrdiff_t>(pos_), data_.end(), '\n')) / 8 + 1);
    MJDebug::Log("asset bundle init ReadData1111!");
    MJDebug::Log("asset bundle init ReadData1112!");
    Run(
        [callback = std::move(callback)] {
            MJDebug::Log("asset bundle init ReadData1!");
            if (callback) callback();
        },
        std::move(onError), kTextRecordsPerFrame);
}

// Reads four bytes with the lowest first: 2C 01 00 00 gives 300. The size check subtracts, so it
// relies on pos_ not being past the end, which holds once Begin has returned true.
bool AssetBundleDataBinaryReader::ReadInt32(int32_t& out) {
    if (data_.size() - pos_ < 4) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data_[pos_ + static_cast<size_t>(i)]);
    pos_ += 4;
    out = static_cast<int32_t>(v);
    return true;
}

// The length comes first, seven bits to a byte from the lowest up, with the top bit set while more
// follow: AC 02 is 44 + 2 * 128 = 300. A sixth length byte is refused. On false the cursor may
// already have moved, so callers end the read.
bool AssetBundleDataBinaryReader::ReadString(std::string& out) {
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (pos_ >= data_.size() || shift > 28) return false;
        const auto b = static_cast<uint8_t>(data_[pos_++]);
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (length > data_.size() - pos_) return false;
    out.assign(data_, pos_, static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return true;
}

// Leaves the cursor on the name table, not on a record: Read must load the table before ReadOne
// can resolve an index.
bool AssetBundleDataBinaryReader::Begin(std::string bytes) {
    data_ = std::move(bytes);
    pos_ = 4;
    records_ = 0;
    names_.clear();
    return data_.size() >= 4 && std::memcmp(data_.data(), kBinaryMagic, 4) == 0;
}

// Bundles and dependencies are stored as indices into names_. Only an empty path ends the manifest
// normally; running out of bytes first is an error here, unlike in the text form.
AssetBundleDataReader::Step AssetBundleDataBinaryReader::ReadOne() {
    std::string path;
    if (!ReadString(path)) return Fail("cut short before its path");
    if (path.empty()) return Step::Done;
    auto r = std::make_unique<AssetBundleData>();
    r->resNameWithDir = std::move(path);
    int32_t bundleIndex = 0, type = 0, count = 0;
    if (!ReadInt32(bundleIndex)) return Fail("cut short before its bundle");
    if (bundleIndex < 0 || static_cast<size_t>(bundleIndex) >= names_.size()) return Fail("bundle index outside the name table");
    r->abName = names_[static_cast<size_t>(bundleIndex)];
    if (!ReadString(r->resName) || !ReadString(r->hash) || !ReadInt32(type) || !ReadInt32(count))
        return Fail("cut short");
    r->compositeType = static_cast<AssetBundleExportType>(type);
    // Each index takes four bytes, so 40 bytes left allow at most 10. This also bounds the reserve
    // below against a false count.
    if (count < 0 || static_cast<size_t>(count) > (data_.size() - pos_) / 4) return Fail("dependency count out of range");
    r->dependencies.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t d = 0;
        // Cannot run short, as the count check has already made sure of four bytes for each index.
        ReadInt32(d);
        if (d < 0 || static_cast<size_t>(d) >= names_.size()) return Fail("dependency index outside the name table");
        r->dependencies.push_back(names_[static_cast<size_t>(d)]);
    }
    AddRecord(std::move(r), true);
    return Step::More;
}

void AssetBundleDataBinaryReader::Read(std::string bytes, Callback callback, ErrorCallback onError) {
    if (bytes.size() < 4) return;  // too short to say what it is: ignored
    if (!Begin(std::move(bytes))) {
        if (callback) callback();
        return;
    }
    MJDebug::Log("asset bundle init ReadData1112!");
    int32_t count = 0;
    // Each name takes at least its length byte, so a count above the bytes left cannot be true.
    if (!ReadInt32(count) || count < 0 || static_cast<size_t>(count) > data_.size() - pos_) {
        error_ = "dep.all: the name table's count is out of range";
        MJDebug::LogError(error_);
        if (onError) onError(error_);
        return;
    }
    // The table is read in one go within the call; only the records are spread over frames.
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!ReadString(name)) {
            error_ = "dep.all: the name table is cut short";
            MJDebug::LogError(error_);
            if (onError) onError(error_);
            return;
        }
        names_.push_back(std::move(name));
    }
    // Room for records of a typical size (a path and a few indices), so the maps rarely rehash.
    Reserve((data_.size() - pos_) / 64 + 1);
    Run(std::move(callback), std::move(onError), kBinaryRecordsPerFrame);
}

// Finds a record by its path, or in the binary form also by its bundle name. The map keeps
// ownership, so the pointer lasts only as long as the entry's record.
const AssetBundleData* AssetBundleDataReader::GetAssetBundleInfo(const std::string& fullName) const {
    auto it = infoMap.find(fullName);
    return it == infoMap.end() ? nullptr : it->second.get();
}

const std::string* AssetBundleDataReader::GetFullName(const std::string& shortName) const {
    auto it = shortName2FullName.find(shortName);
    return it == shortName2FullName.end() ? nullptr : &it->second;
}

// Two lookups: the short name gives a bundle name, which is then the key into infoMap. The binary
// form files a record under that key.
const AssetBundleData* AssetBundleDataReader::GetAssetBundleInfoByShortName(const std::string& shortName) const {
    const std::string* name = GetFullName(shortName);
    return name ? GetAssetBundleInfo(*name) : nullptr;
}

const std::string* AssetBundleDataReader::GetAtlasDebugName(const std::string& shortName) const {
    auto it = _atlasMap.find(shortName);
    return it == _atlasMap.end() ? nullptr : &it->second;
}

void AssetBundleDataReader::Analyze() {
    for (auto& [name, record] : infoMap) Analyze(*record);
}

// Links everything reachable from root. dependList runs parallel to dependencies, with null where
// a name has no record. The links are bare pointers into infoMap, so its records must not be
// replaced afterwards. Text-form records get an empty list, as AddRecord clears their
// dependencies.
void AssetBundleDataReader::Analyze(AssetBundleData& root) {
    // Iterative, so a long chain of dependencies from a manifest cannot exhaust the stack.
    std::vector<AssetBundleData*> pending{&root};
    while (!pending.empty()) {
        AssetBundleData* abd = pending.back();
        pending.pop_back();
        if (abd->isAnalyzed) continue;
        // Marked before its dependencies are queued, so a cycle such as a to b to a ends when a
        // comes up again.
        abd->isAnalyzed = true;
        abd->dependList.assign(abd->dependencies.size(), nullptr);
        for (size_t i = 0; i < abd->dependencies.size(); ++i) {
            auto it = infoMap.find(abd->dependencies[i]);
            if (it == infoMap.end()) continue;
            abd->dependList[i] = it->second.get();
            pending.push_back(it->second.get());
        }
    }
}

// Looks at the fourth byte alone and leaves the full magic to Begin. Fewer than four bytes get the
// text reader, whose Read then completes with nothing added.
std::unique_ptr<AssetBundleDataReader> MakeAssetBundleDataReader(std::string_view bytes) {
    if (bytes.size() >= 4 && bytes[3] == 'B') return std::make_unique<AssetBundleDataBinaryReader>();
    return std::make_unique<AssetBundleDataReader>();
}

}  // namespace services

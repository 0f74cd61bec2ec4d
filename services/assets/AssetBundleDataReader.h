#pragma once
// The hall's bundle manifest "dep.all": for every asset, the bundle that holds it, its short
// name, a hash, its kind and the bundles it depends on, in a text form (magic "ABDT") or a binary
// form (magic "ABDB"). Reading runs over several frames on a behaviour's routine: the text form
// waits a frame every 1,000 records, the binary form every 20. Both fill the same lookup maps,
// so the bundle manager resolves paths from either form; the binary form also keeps its records
// under their bundle names.
//
// A wrong magic completes at once with empty maps. A malformed record (a count that is not a
// number, an index outside the name table, a record cut short) ends the read: the error is
// logged and reported to the caller's error callback, and the completion is not called.
// Everything is bounded by the manifest's own size. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class MonoBehaviour;
}

namespace services {

enum class AssetBundleExportType : int32_t { Asset = 1, Root = 2, RootAsset = 3, Standalone = 4 };

struct AssetBundleData {
    std::string resName;
    std::string abName;
    std::string hash;
    std::string resNameWithDir;
    AssetBundleExportType compositeType = AssetBundleExportType::Asset;
    std::vector<std::string> dependencies;
    bool isAnalyzed = false;
    std::vector<AssetBundleData*> dependList;
};

class AssetBundleDataReader {
public:
    static constexpr const char* AtlasFileExtension = ".spriteatlas";
    static constexpr char kTextMagic[4] = {'A', 'B', 'D', 'T'};
    static constexpr char kBinaryMagic[4] = {'A', 'B', 'D', 'B'};
    static constexpr int kTextRecordsPerFrame = 1000;
    static constexpr int kBinaryRecordsPerFrame = 20;

    using Callback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::string& reason)>;

    virtual ~AssetBundleDataReader() = default;

    // Reads the manifest over frames on host's routines (synchronously when host is null).
    virtual void Read(std::string bytes, Callback callback, ErrorCallback onError = nullptr);

    const AssetBundleData* GetAssetBundleInfo(const std::string& fullName) const;
    const std::string* GetFullName(const std::string& shortName) const;
    const AssetBundleData* GetAssetBundleInfoByShortName(const std::string& shortName) const;
    const std::string* GetAtlasDebugName(const std::string& shortName) const;
    void Analyze();
    void Analyze(AssetBundleData& abd);

    // The behaviour whose routines read (the bundle manager's object).
    engine::MonoBehaviour* bundle = nullptr;

    std::unordered_map<std::string, std::unique_ptr<AssetBundleData>> infoMap;
    std::unordered_map<std::string, std::string> shortName2FullName;
    std::unordered_map<std::string, std::string> fullName2ABName;
    std::unordered_map<std::string, std::string> abName2fullName;
    std::unordered_map<std::string, std::set<std::string>> bundleNameNeedsChilds;
    std::unordered_map<std::string, std::string> _atlasMap;

    // One step of a read: up to maxRecords records. Done and Error end the read.
    enum class Step { More, Done, Error };
    Step ReadRecords(int maxRecords);
    const std::string& error() const { return error_; }
    size_t recordCount() const { return records_; }
    // True when bytes start with a magic this reader reads, after which records follow.
    virtual bool Begin(std::string bytes);

protected:
    virtual Step ReadOne();
    void AddRecord(std::unique_ptr<AssetBundleData> record, bool keyByBundle);
    Step Fail(std::string why);
    void Run(Callback callback, ErrorCallback onError, int perFrame);
    void Reserve(size_t records);

    std::string data_;
    size_t pos_ = 0;
    size_t records_ = 0;
    std::string error_;

private:
    std::optional<std::string_view> Line();
};

class AssetBundleDataBinaryReader : public AssetBundleDataReader {
public:
    void Read(std::string bytes, Callback callback, ErrorCallback onError = nullptr) override;
    bool Begin(std::string bytes) override;

protected:
    Step ReadOne() override;

private:
    bool ReadString(std::string& out);
    bool ReadInt32(int32_t& out);
    std::vector<std::string> names_;
};

// The reader for a manifest: the binary one when its fourth byte is 'B'.
std::unique_ptr<AssetBundleDataReader> MakeAssetBundleDataReader(std::string_view bytes);

}  // namespace services

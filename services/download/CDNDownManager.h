#pragma once
// Single resource files from the content server into the download folder (persistent data +
// "/Res/Download/"), once per URL, reported to the scripts: "CDNRES_PROGRESS" with
// {"fileName", "percent"} while it runs and "CDNRES_Finish" with {"fileName", "isSuccess"} at
// its end. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/core/Singleton.h"

namespace services {

class CDNDownloader {
public:
    explicit CDNDownloader(std::string url) : cdnurl(std::move(url)) {}
    void StartDown();
    int Status() const { return m_status; }

    std::string cdnurl;
    int m_status = 0;  // 0 idle, 1 downloading, 2 ended
};

class CDNDownManager : public framework::Singleton<CDNDownManager> {
public:
    // True at once when the file is in the download folder; otherwise starts (or joins) the
    // URL's download and answers false.
    bool DownloadRes(const std::string& url);
    bool IsExitFile(const std::string& url) const;
    static std::string GetDwFilePath(const std::string& filename);
    static std::string CDNDownPath();
    void RemoveCDNDic(const std::string& url);
    size_t activeCount() const { return cdnLoaderDic.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<CDNDownloader>> cdnLoaderDic;
};

}  // namespace services

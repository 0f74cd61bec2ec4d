#pragma once
// A GET written straight to a file; the file is removed when the request is aborted or fails.
#include <cstdint>
#include <string>

#include "services/web/WebRequestBase.h"

namespace services {

class WebFileRequest : public WebRequestBase {
public:
    using WebRequestBase::WebRequestBase;

    // An empty savePath throws std::invalid_argument; otherwise sends once only.
    void SendRequest(const std::string& savePath, int timeout);
    // Percent, 0 to 100; 0 before sending.
    float DownloadProgress() const;
    uint64_t DownloadedBytes() const;
};

}  // namespace services

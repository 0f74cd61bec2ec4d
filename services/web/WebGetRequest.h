#pragma once
// A GET whose body is kept in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/web/WebRequestBase.h"

namespace services {

class WebGetRequest : public WebRequestBase {
public:
    using WebRequestBase::WebRequestBase;

    // Once only; timeout in seconds.
    void SendRequest(int timeout);
    // Both null until the request is done.
    const std::vector<uint8_t>* GetData() const;
    std::optional<std::string> GetText() const;
};

}  // namespace services

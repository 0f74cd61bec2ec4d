#pragma once
// The player's own head picture: scaled, encoded as JPEG, and posted as Base64 in a JSON body
// {"token", "userId", "picData"} with the token also in a "token" header. The post runs as a
// routine (the main thread never waits on it) and ends in the scripts' event
// "EVENT_UPLOAD_HEAD_RESP" with "success" or "fail". The token only travels over https (or to a
// loopback host); another URL fails without a request.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace services {

struct HeadModel {
    std::string token;
    int userId = 0;
    std::string picData;
};

class CustomHeadManager {
public:
    static constexpr const char* kUploadEvent = "EVENT_UPLOAD_HEAD_RESP";
    static constexpr int kUploadTimeOut = 30;  // seconds

    static bool IsSupportCustomHead() { return true; }
    static std::vector<uint8_t> EncodeToJPG(const engine::Texture2D& texture);
    static std::string ToBase64String(std::span<const uint8_t> bytes);
    // A new w x h texture; each pixel samples the source bilinearly at (x / w, y / h).
    static std::unique_ptr<engine::Texture2D> ScaleTexture(const engine::Texture2D& source, int targetWidth,
                                                           int targetHeight);
    static void UploadHead(const engine::Texture2D& texture, const std::string& url, int userId, const std::string& token);
    // The body's JSON text, fields in their order.
    static std::string HeadModelJson(const HeadModel& model);
};

}  // namespace services

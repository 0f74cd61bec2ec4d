#pragma once
// The host application's native layer as the client sees it: it takes JSON commands (objects
// whose first key is "cmd") through one exit and answers, when it answers, by messages to the
// receiver object "NativeToClient" (NativeLayer::SendToClient). It also answers the device
// queries a phone answers at once. The desktop host and the scripted host stand in for it.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a phone tells about itself without a round trip.
struct DeviceFacts {
    std::string model = "Desktop";
    int64_t freeStorageBytes = 64LL << 30;
    bool networkReachable = true;
    bool wifi = true;
    bool notificationsEnabled = true;
    bool supportsImageEffects = true;
    bool supportsHdr = true;
    bool locationEnabled = true;
};

// A location reading as the host hands it over.
struct LocationReading {
    bool ok = false;  // false: the service failed
    float latitude = 0;
    float longitude = 0;
    double delay = 0;  // seconds of initialising before the reading (or failure) arrives
};

class NativeHost {
public:
    virtual ~NativeHost() = default;

    // One command from the client, as JSON text. Hosts must not trust its shape.
    virtual void Receive(const std::string& command) = 0;

    virtual DeviceFacts Device() const = 0;
    // The reading a started location service will deliver.
    virtual LocationReading Location() = 0;

    // The system clipboard.
    virtual std::string Clipboard() const { return clipboard_; }
    virtual void SetClipboard(const std::string& text) { clipboard_ = text; }

    // Leaving the app on a phone (a URL handed to the system, a package installed): recorded.
    virtual void OpenURL(const std::string& url) { left_.push_back(url); }
    const std::vector<std::string>& left() const { return left_; }

protected:
    void RecordLeave(std::string what) { left_.push_back(std::move(what)); }

private:
    std::string clipboard_;
    std::vector<std::string> left_;
};

}  // namespace engine

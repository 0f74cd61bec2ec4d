#pragma once
// The mahjong hall's own start-up on the runner's roads: the hall's bindings for the scripts,
// the desktop stand-ins of what the hall asks of the phone (its login is the road's guest login,
// its "Hall" scene an empty one), and the hall's state changes printed as steps. Raising
// "InitAssetBundleOk" (as the start-up update does when it is done) lets the scripts enter the
// hall through MJDataManager.Init. Undone when the step goes.
#include <functional>
#include <string>

namespace client {

class HallStartStep {
public:
    // login: what the hall's login state runs to log the player in.
    explicit HallStartStep(std::function<void()> login);
    ~HallStartStep();
    HallStartStep(const HallStartStep&) = delete;
    HallStartStep& operator=(const HallStartStep&) = delete;

    // Tells the scripts that the hall's assets are ready.
    void AssetsReady();
    // The scripts entered the hall's start-up.
    bool Started() const;
    bool InHall() const;
    // The reason when the hall's start-up cannot go on (a preload failed); empty otherwise.
    const std::string& failure() const { return failure_; }

private:
    std::string failure_;
};

}  // namespace client

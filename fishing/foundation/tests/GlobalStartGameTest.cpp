/*
 * Checks Global::StartGame by installing recording lambdas as its start steps and comparing the
 * list they fill. The last step receives the device's free storage, which a small SDK object
 * supplies through the SdkHost factory, so a test picks a byte count and reads back the text
 * reported. Settings, installed steps, the SDK factory and the configuration outlive a test, so
 * the fixture resets them around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigText.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/sdk/SDKInterface.h"
#include "fishing/foundation/sdk/SdkHost.h"
#include "fishing/foundation/tests/ConfigFixture.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

class FreeSpace final : public SDKInterface {
public:
    explicit FreeSpace(int64_t bytes) : bytes_(bytes) {}
    int64_t GetDeviceAvailableSpace() override { return bytes_; }

private:
    int64_t bytes_;
};

class GlobalStartGameTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigText::Install(ConfigText::Folder(testing::SampleContentDir()));
        Global::ResetSettings();
        Global::ResetInstalled();
    }
    void TearDown() override {
        Config::Clear();
        Global::ResetInstalled();
        Global::ResetSettings();
        SdkHost::InstallFactory(nullptr);
        EngineTest::TearDown();
    }
    // Runs StartGame with that much free storage; the steps it took and the MiB it reported.
    std::vector<std::string> Start(int64_t freeBytes) {
        SdkHost::InstallFactory([freeBytes] { return std::make_unique<FreeSpace>(freeBytes); });
        std::vector<std::string> steps;
        // The lambdas hold the local vector by reference, so they may run only while this call
        // lasts. The second one records a different word when no Config exists yet, so the
        // comparison also proves that the configuration was loaded before that step.
        Global::InstallStartSteps({
            [&] { steps.push_back("position"); },
            [&] { steps.push_back(Config::HasInstance() ? "routes" : "routes before the configuration"); },
            [&] { steps.push_back("net"); },
            [&] { steps.push_back("sound"); },
            [&](int id, const std::vector<std::pair<std::string, std::string>>& fields) {
                // Gives entries such as "120221 FreeSpace=5". at(0) throws when the step is called
                // without fields.
                steps.push_back(std::to_string(id) + " " + fields.at(0).first + "=" + fields.at(0).second);
            },
        });
        EXPECT_FALSE(Global::loadConfigFlag);
        Global::inst()->StartGame();
        EXPECT_TRUE(Global::loadConfigFlag);
        return steps;
    }
};

TEST_F(GlobalStartGameTest, StepsRunInOrderAndFreeStorageIsReportedInWholeMiB) {
    // Bytes are divided by 1048576 and rounded down: 1048575 gives 0, 1048576 gives 1, and 5242881
    // gives 5. A negative size is reported as 0.
    struct Case {
        int64_t freeBytes;
        const char* mib;
    } cases[] = {{0, "0"}, {1048575, "0"}, {1048576, "1"}, {5 * 1048576 + 1, "5"}, {-1, "0"}};
    for (const auto& c : cases) {
        SdkHost::Clear();
        // Start expects this flag to be false on entry and leaves it true, so without the reset
        // the second case would fail.
        Global::loadConfigFlag = false;
        EXPECT_EQ(Start(c.freeBytes), (std::vector<std::string>{"position", "routes", "net", "sound",
                                                                 std::string("120221 FreeSpace=") + c.mib}))
            << c.freeBytes;
    }
}

// A step that throws stops the later ones and reaches the caller.
TEST_F(GlobalStartGameTest, AFailingStepStopsTheRest) {
    bool net = false;
    // The throw comes from the first step and the recorder sits in the third, so net stays false
    // only if the run is cut short. loadConfigFlag staying false shows that a failed start does
    // not count as done.
    Global::InstallStartSteps({[] { throw std::runtime_error("no canvas"); }, nullptr, [&] { net = true; }, nullptr,
                               nullptr});
    EXPECT_THROW(Global::inst()->StartGame(), std::runtime_error);
    EXPECT_FALSE(net);
    EXPECT_FALSE(Global::loadConfigFlag);
}

}  // namespace
}  // namespace fishing

// The three tables read through the fishing asset access from the base package.
#include <gtest/gtest.h>

#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/foundation/tests/AssetFixture.h"
#include "platform/core/Debug.h"

namespace fishing {
namespace {

class RouteAssetsTest : public testing::AssetFixture {};

TEST_F(RouteAssetsTest, InitReadsTheBasePackage) {
    // One curve between two key points is sampled in ten steps, which gives the eleven points
    // expected below.
    base_->AddText("Assets/GameRes/Config/path", "3|x|0,0,0;100,0,0|0,0,0,0;100,0,100,0|50\n");
    base_->AddText("Assets/GameRes/Config/fishes", "[1]\n[2]\n[3]\n[4]\n");
    // The table named 0 lists the tracks to load. Line ends of either kind and empty lines are
    // accepted, and a listed name without an asset does not stop the names after it.
    base_->AddText("Assets/GameRes/Config/tracks/0", "wave_a\r\n\r\nmissing\nwave_b\n");
    base_->AddText("Assets/GameRes/Config/tracks/wave_a", "h\n5|1|2|3\n");
    base_->AddText("Assets/GameRes/Config/tracks/wave_b", "h\n6|1|2|3\n7|4|5|3\n");
    engine::Debug::Capture capture;
    Path::Init();
    FishType::Init();
    Track::Init();
    ASSERT_TRUE(Path::Get(3));
    EXPECT_EQ(Path::Get(3)->path.size(), 11u);
    EXPECT_EQ(FishType::GetMoveType(2), FishType::MoveType::TurnNotRotate);
    ASSERT_TRUE(Track::GetWaves("wave_a"));
    ASSERT_TRUE(Track::GetWaves("wave_b"));
    EXPECT_EQ(Track::GetWaves("wave_b")->size(), 2u);
    EXPECT_FALSE(Track::GetWaves("missing"));
    // The missing track leaves no empty entry in the map either.
    EXPECT_EQ(Track::waves().size(), 2u);

    // A reload without the route table leaves no stale routes behind.
    base_->AddText("Assets/GameRes/Config/path", "");
    // The empty text stands in for the table read before, so route 3 has to disappear.
    Path::Reload();
    EXPECT_FALSE(Path::Get(3));
}

}  // namespace
}  // namespace fishing

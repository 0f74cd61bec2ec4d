/*
 * Checks the easing curves against fixed values at the start, the middle and the end, and then the
 * special inputs. Evaluate takes a curve type, the elapsed time, the duration, an amplitude or
 * overshoot, and a period, and returns progress where 0 is the start and 1 the end.
 */
#include "fishing/battle/actions/EaseManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fishing {
namespace {

float Ev(EaseType e, float t) { return EaseManager::Evaluate(e, t, 1, 1.70158f, 0); }

// In and Out curves mirror each other: QuadIn gives 0.5 x 0.5 = 0.25 at the middle and QuadOut
// gives 1 - 0.25 = 0.75. Back and Elastic curves may leave the range from 0 to 1.
TEST(EaseManagerTest, EndsAndMidPoints) {
    struct Case {
        EaseType e;
        float at0, atHalf, at1;
    } cases[] = {
        {EaseType::Linear, 0, 0.5f, 1},         {EaseType::SineIn, 0, 0.29289322f, 1},
        {EaseType::SineOut, 0, 0.70710677f, 1}, {EaseType::SineInOut, 0, 0.5f, 1},
        {EaseType::QuadIn, 0, 0.25f, 1},        {EaseType::QuadOut, 0, 0.75f, 1},
        {EaseType::QuadInOut, 0, 0.5f, 1},      {EaseType::CubicIn, 0, 0.125f, 1},
        {EaseType::CubicOut, 0, 0.875f, 1},     {EaseType::CubicInOut, 0, 0.5f, 1},
        {EaseType::QuartIn, 0, 0.0625f, 1},     {EaseType::QuartOut, 0, 0.9375f, 1},
        {EaseType::QuartInOut, 0, 0.5f, 1},     {EaseType::QuintIn, 0, 0.03125f, 1},
        {EaseType::QuintOut, 0, 0.96875f, 1},   {EaseType::QuintInOut, 0, 0.5f, 1},
        {EaseType::ExpoIn, 0, 0.03125f, 1},     {EaseType::ExpoOut, 0, 0.96875f, 1},
        {EaseType::ExpoInOut, 0, 0.5f, 1},      {EaseType::CircIn, 0, 0.13397461f, 1},
        {EaseType::CircOut, 0, 0.8660254f, 1},  {EaseType::CircInOut, 0, 0.5f, 1},
        {EaseType::ElasticIn, 0, -0.0528837f, 1}, {EaseType::ElasticOut, 0, 0.9783663f, 1},
        {EaseType::ElasticInOut, 0, 0.5f, 1},   {EaseType::BackIn, 0, -0.0876975f, 1},
        {EaseType::BackOut, 0, 1.0876975f, 1},  {EaseType::BackInOut, 0, 0.5f, 1},
        {EaseType::BounceIn, 0, 0.234375f, 1},  {EaseType::BounceOut, 0, 0.765625f, 1},
        {EaseType::BounceInOut, 0, 0.5f, 1},    {EaseType::Custom, 0, 0.75f, 1},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.e);
        EXPECT_NEAR(Ev(c.e, 0), c.at0, 1e-5f) << n;
        EXPECT_NEAR(Ev(c.e, 0.5f), c.atHalf, 2e-3f) << n;
        EXPECT_NEAR(Ev(c.e, 1), c.at1, 1e-5f) << n;
    }
}

TEST(EaseManagerTest, ZeroDurationAndUnknownTypes) {
    // A duration of 0 counts as finished for each of these types, whatever the elapsed time, so
    // nothing is divided by zero.
    for (int e = 0; e <= 31; ++e) EXPECT_EQ(EaseManager::Evaluate(static_cast<EaseType>(e), 0.3f, 0, 1.70158f, 0), 1) << e;
    // A value outside the enum falls back to the QuadOut curve, as type 31 does too.
    EXPECT_FLOAT_EQ(Ev(static_cast<EaseType>(99), 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Ev(static_cast<EaseType>(31), 0.25f), Ev(EaseType::QuadOut, 0.25f));
    // An amplitude below 1 and an explicit period take the other elastic branch.
    EXPECT_NEAR(EaseManager::Evaluate(EaseType::ElasticOut, 0.25f, 1, 0.5f, 0.4f),
                1 + std::pow(2.0f, -2.5f) * std::sin((0.25f - 0.1f) * 6.2831855f / 0.4f), 1e-5f);
    // Curves scale with the duration.
    EXPECT_FLOAT_EQ(EaseManager::Evaluate(EaseType::QuadIn, 1, 2, 1.70158f, 0), 0.25f);
}

}  // namespace
}  // namespace fishing

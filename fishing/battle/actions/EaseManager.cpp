/*
 * Maps elapsed time to eased progress with one closed formula per curve and no stored state. In
 * curves first work on t / d; the Out curves shift it by one to approach the end from below, and
 * the InOut curves scale time to 0..2 and join two halves at 0.5. The elastic and bounce curves
 * share the helpers above the switch. Results may leave the range 0 to 1 on the elastic and back
 * curves.
 */
#include "fishing/battle/actions/EaseManager.h"

#include <cmath>

namespace fishing {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Asin(float v) { return static_cast<float>(std::asin(static_cast<double>(v))); }
float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Pow2(float e) { return static_cast<float>(std::pow(2.0, static_cast<double>(e))); }

// Four parabolas, each shifted to its own low point and raised by a constant; neighbours meet at
// 1. For t / d = 0.5 the second applies: x becomes about -0.04545 and the result is 0.765625.
float Bounce(float t, float d) {
    float x = t / d;
    if (x < 0.36363637f) return 7.5625f * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.9090909f) {
        x -= 0.8181818f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return 7.5625f * x * x + 0.984375f;
}

// Amplitude and phase of the elastic curves.
void Elastic(float s, float P, float& A, float& q) {
    // Arcsine is defined up to 1, so an s below 1 is treated as amplitude 1. P / 4 is what the
    // other branch gives for s = 1.
    if (s < 1) {
        A = 1;
        q = P / 4;
    } else {
        A = s;
        // This phase makes A * sin(q * 2pi / P) equal 1, which is what brings the curves to their
        // end value without a jump.
        q = P / kTwoPi * Asin(1 / s);
    }
}
}  // namespace

// s is the amplitude for elastic curves and the overshoot for back curves; p matters to elastic
// curves alone. time is not clamped: Linear at 1.5 of 1 returns 1.5.
float EaseManager::Evaluate(EaseType easeType, float time, float duration, float s, float p) {
    // The formulas divide by d, so this has to come first.
    if (duration <= 0) return 1;
    const float t = time, d = duration;
    switch (easeType) {
        case EaseType::Linear: return t / d;
        case EaseType::SineIn: return 1 - Cos(t / d * kHalfPi);
        case EaseType::SineOut: return Sin(t / d * kHalfPi);
        case EaseType::SineInOut: return -0.5f * (Cos(kPi * t / d) - 1);
        case EaseType::QuadIn: {
            const float x = t / d;
            return x * x;
        }
        case EaseType::QuadInOut: {
            // u runs from 0 to 2 and the halves meet at u = 1. At three quarters u is 1.5, then
            // 0.5 after the shift, giving 0.875.
            float u = t / (d * 0.5f);
            if (u < 1) return 0.5f * u * u;
            u -= 1;
            return -0.5f * (u * (u - 2) - 1);
        }
        case EaseType::CubicIn: {
            const float x = t / d;
            return x * x * x;
        }
        case EaseType::CubicOut: {
            const float x = t / d - 1;
            return x * x * x + 1;
        }
        case EaseType::CubicInOut: {
            float u = t / (d * 0.5f);
            if (u < 1) return 0.5f * u * u * u;
            // Shifting by 2 puts the second half at -1 to 0, so the odd power rises to 0 at the
            // end: three quarters gives -0.5 and 0.9375.
            u -= 2;
            return 0.5f * (u * u * u + 2);
        }
        case EaseType::QuartIn: {
            const float x = t / d;
            return x * x * x * x;
        }
        case EaseType::QuartOut: {
            const float x = t / d - 1;
            // An even power loses the sign of x, hence the negation, which the odd-powered cubic
            // and quintic do not need: x = -0.5 gives 0.9375.
            return -(x * x * x * x - 1);
        }
        case EaseType::QuartInOut: {
            float u = t / (d * 0.5f);
            if (u < 1) return 0.5f * u * u * u * u;
            u -= 2;
            return -0.5f * (u * u * u * u - 2);
        }
        case EaseType::QuintIn: {
            const float x = t / d;
            return x * x * x * x * x;
        }
        case EaseType::QuintOut: {
            const float x = t / d - 1;
            return x * x * x * x * x + 1;
        }
        case EaseType::QuintInOut: {
            float u = t / (d * 0.5f);
            if (u < 1) return 0.5f * u * u * u * u * u;
            u -= 2;
            return 0.5f * (u * u * u * u * u + 2);
        }
        // The power alone would give 2^-10, about 0.001, at the start, so 0 is returned
        // explicitly; ExpoOut treats its end likewise.
        case EaseType::ExpoIn: return t == 0 ? 0 : Pow2(10 * (t / d - 1));
        case EaseType::ExpoOut: return t == d ? 1 : 1 - Pow2(-10 * t / d);
        case EaseType::ExpoInOut: {
            if (t == 0) return 0;
            if (t == d) return 1;
            const float u = t / (d * 0.5f);
            if (u < 1) return 0.5f * Pow2(10 * (u - 1));
            return 0.5f * (2 - Pow2(-10 * (u - 1)));
        }
        case EaseType::CircIn: {
            const float x = t / d;
            // The root needs x within -1 to 1; a time past d would give NaN. For x = 0.6 the
            // result is 0.2.
            return -(Sqrt(1 - x * x) - 1);
        }
        case EaseType::CircOut: {
            const float x = t / d - 1;
            return Sqrt(1 - x * x);
        }
        case EaseType::CircInOut: {
            float u = t / (d * 0.5f);
            if (u < 1) return -0.5f * (Sqrt(1 - u * u) - 1);
            u -= 2;
            return 0.5f * (Sqrt(1 - u * u) + 1);
        }
        case EaseType::ElasticIn: {
            if (t == 0) return 0;
            float x = t / d;
            if (x == 1) return 1;
            // A period of 0 selects the default, 0.3 of the duration.
            const float P = p == 0 ? d * 0.3f : p;
            float A, q;
            Elastic(s, P, A, q);
            x -= 1;
            return -(A * Pow2(10 * x) * Sin((x * d - q) * kTwoPi / P));
        }
        case EaseType::ElasticOut: {
            if (t == 0) return 0;
            const float x = t / d;
            if (x == 1) return 1;
            const float P = p == 0 ? d * 0.3f : p;
            float A, q;
            Elastic(s, P, A, q);
            return A * Pow2(-10 * x) * Sin((x * d - q) * kTwoPi / P) + 1;
        }
        case EaseType::ElasticInOut: {
            if (t == 0) return 0;
            float u = t / (d * 0.5f);
            // u counts half durations, so 2 is the end. The default period below is 1.5 times that
            // of the one-sided curves.
            if (u == 2) return 1;
            const float P = p == 0 ? d * (0.3f * 1.5f) : p;
            float A, q;
            Elastic(s, P, A, q);
            const bool first = u < 1;
            u -= 1;
            if (first) return -0.5f * (A * Pow2(10 * u) * Sin((u * d - q) * kTwoPi / P));
            return A * Pow2(-10 * u) * Sin((u * d - q) * kTwoPi / P) * 0.5f + 1;
        }
        case EaseType::BackIn: {
            const float x = t / d;
            // Dips below 0 before rising: with s = 1.70158, x = 0.4 gives about -0.1. At x = 1 the
            // s terms cancel and leave 1.
            return x * x * ((s + 1) * x - s);
        }
        case EaseType::BackOut: {
            const float x = t / d - 1;
            return x * x * ((s + 1) * x + s) + 1;
        }
        case EaseType::BackInOut: {
            float u = t / (d * 0.5f);
            // The overshoot is enlarged for the two half-length swings; b cancels at u = 1, so the
            // halves still meet at 0.5.
            const float b = s * 1.525f;
            if (u < 1) return 0.5f * (u * u * ((b + 1) * u - b));
            u -= 2;
            return 0.5f * (u * u * ((b + 1) * u + b) + 2);
        }
        // BounceOut mirrored in both time and value.
        case EaseType::BounceIn: return 1 - Bounce(d - t, d);
        case EaseType::BounceOut: return Bounce(t, d);
        case EaseType::BounceInOut:
            // Each half plays a full bounce at double speed and half height: a quarter of the way
            // in, Bounce gives 0.765625 and the result is about 0.117.
            if (t < d * 0.5f) return (1 - Bounce(d - t * 2, d)) * 0.5f;
            return Bounce(t * 2 - d, d) * 0.5f + 0.5f;
        case EaseType::QuadOut:
        default: {
            const float x = t / d;
            return -x * (x - 2);
        }
    }
}

}  // namespace fishing

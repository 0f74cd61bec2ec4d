#pragma once
// Eased progress of the action system's curves. Arithmetic is in 32-bit floats with fixed
// constants; sine, cosine, arcsine, square roots and powers of two are taken in double and
// rounded, so every client eases the same way.
#include "fishing/battle/actions/EaseType.h"

namespace fishing {

class EaseManager {
public:
    // time and duration in the same unit; a duration of 0 or less gives 1.
    static float Evaluate(EaseType easeType, float time, float duration, float overshootOrAmplitude, float period);
    // The actions' call: progress over a duration of 1 with the standard overshoot.
    static float Evaluate(EaseType easeType, float progress) { return Evaluate(easeType, progress, 1, 1.70158f, 0); }
};

}  // namespace fishing

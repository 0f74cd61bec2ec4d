#pragma once
#include <cstdint>

namespace fishing {

// The easing curves of the action system, by number; Custom and unknown values ease as QuadOut.
enum class EaseType : int32_t {
    Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut, QuintIn, QuintOut, QuintInOut, ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut, ElasticIn, ElasticOut, ElasticInOut, BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut, Custom
};

}  // namespace fishing

#pragma once
// What a fish keeps of the pool it came from: give the object back, or drop it for good.
namespace fishing {

class FishSpawnHandle {
public:
    virtual ~FishSpawnHandle() = default;
    virtual void Restore() = 0;
    virtual void Discard() = 0;
};

}  // namespace fishing

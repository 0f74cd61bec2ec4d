#pragma once
// The small functions the fishing side hands to other classes: the download progress of the
// fishing package.
#include <cstdint>

namespace fishing {

struct Progress {
    // bytes done / total bytes; 0 while the total is not known (0), never a division by zero.
    static double Fraction(uint64_t totalBytes, uint64_t bytesDone) {
        return totalBytes == 0 ? 0.0 : static_cast<double>(bytesDone) / static_cast<double>(totalBytes);
    }
};

}  // namespace fishing

/*
 * Releases a still valid handle on destruction, then drops the reference.
 */
#include "fishing/foundation/assets/AutoReleaseHandle.h"

namespace fishing {

void AutoReleaseHandle::OnDestroy() {
    if (Handle && Handle->IsValid()) Handle->Release();
    Handle.reset();
}

}  // namespace fishing

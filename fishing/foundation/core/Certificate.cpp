#include "fishing/foundation/core/Certificate.h"

namespace fishing {

Certificate& Certificate::inst() {
    static Certificate certificate;
    return certificate;
}

}  // namespace fishing

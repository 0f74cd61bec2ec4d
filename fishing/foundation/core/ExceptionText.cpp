/*
 * Names the active exception by asking the C++ ABI for its type and rethrowing it to reach its
 * message.
 */
#include "fishing/foundation/core/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace fishing {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out ? out : name;
    // The demangler allocates with malloc; freeing null is harmless.
    std::free(out);
    return result;
}
}  // namespace

std::string DescribeCurrentException() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    std::string typeName = type ? Demangle(type->name()) : "unknown exception";
    try {
        // With no exception active, this would call std::terminate.
        throw;
    } catch (const std::exception& e) {
        return typeName + ": " + e.what();
    } catch (...) {
        return typeName;
    }
}

}  // namespace fishing

/*
 * Binds one static method of the hot-update domain to an object and calls it with a checked
 * argument count. The constructor looks the method up, and the Invoke forms pack their values into
 * one list for Call, which compares the count and then hands the call to the domain.
 */
#include "startup/hotupdate/ILRStaticMethod.h"

#include <stdexcept>

#include "platform/hotupdate/HotDomain.h"

namespace startup {

// The domain is kept by reference, so it must outlive this object.
ILRStaticMethod::ILRStaticMethod(const engine::HotDomain& appDomain, const std::string& typeName,
                                 const std::string& methodName, int paramsCount)
    : _appDomain(appDomain), _name(typeName + "." + methodName), _paramsCount(paramsCount) {
    // _name is already set by the initialiser list, so the error below can use it.
    _method = appDomain.FindMethod(typeName, methodName, paramsCount);
    if (!_method)
        throw std::runtime_error("Not found method " + _name + " with " + std::to_string(paramsCount) +
                                 " parameters");
}

engine::Value ILRStaticMethod::Call(const engine::Args& args) {
    // With _paramsCount 2, Invoke(a) arrives with one value and throws before the domain is
    // reached.
    if (static_cast<int>(args.size()) != _paramsCount)
        throw std::out_of_range(_name + " takes " + std::to_string(_paramsCount) + " arguments, not " +
                                std::to_string(args.size()));
    return _appDomain.Invoke(_method, args);
}

engine::Value ILRStaticMethod::Invoke() { return Call({}); }
engine::Value ILRStaticMethod::Invoke(const engine::Value& a) { return Call({a}); }
engine::Value ILRStaticMethod::Invoke(const engine::Value& a, const engine::Value& b) { return Call({a, b}); }
engine::Value ILRStaticMethod::Invoke(const engine::Value& a, const engine::Value& b, const engine::Value& c) {
    return Call({a, b, c});
}
engine::Value ILRStaticMethod::Invoke(const engine::Args& args) { return Call(args); }

}  // namespace startup

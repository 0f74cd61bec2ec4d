#pragma once
// A static method of a type of the hot-update domain, resolved once by type, name and parameter
// count. The argument count of every call is checked before anything is called.
#include <memory>
#include <string>

#include "platform/lua/LuaRef.h"
#include "startup/hotupdate/IStaticMethod.h"

namespace engine {
class HotDomain;
}

namespace startup {

class ILRStaticMethod final : public IStaticMethod {
public:
    // Throws std::runtime_error naming the method when the domain has no such method.
    ILRStaticMethod(const engine::HotDomain& appDomain, const std::string& typeName, const std::string& methodName,
                    int paramsCount);

    engine::Value Invoke() override;
    engine::Value Invoke(const engine::Value& a) override;
    engine::Value Invoke(const engine::Value& a, const engine::Value& b) override;
    engine::Value Invoke(const engine::Value& a, const engine::Value& b, const engine::Value& c) override;
    engine::Value Invoke(const engine::Args& args) override;

private:
    engine::Value Call(const engine::Args& args);

    const engine::HotDomain& _appDomain;
    engine::LuaRef _method;
    std::string _name;
    int _paramsCount;
};

}  // namespace startup

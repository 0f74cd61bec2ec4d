#pragma once
// Short class names of polymorphic objects for log texts ("LoginState", not "mahjong::LoginState").
#include <string>
#include <typeinfo>

namespace framework {

std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ClassNameOf(const T& object) {
    return ShortTypeName(typeid(object));
}

}  // namespace framework

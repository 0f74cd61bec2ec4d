#pragma once
// The exception being handled, as "<type>: <message>", for logs. Call only inside a catch block.
// C++ keeps no stack trace with an exception; callers name where it was caught instead.
#include <string>

namespace fishing {

std::string DescribeCurrentException();

}  // namespace fishing

#pragma once

#include <exception>
#include <string>

namespace velmora::bootstrap {

// The short name of an exception's type, without namespaces ("runtime_error").
std::string ExceptionTypeName(const std::exception& error);
// The whole text form of an exception: its full type name and its message.
std::string ExceptionFullText(const std::exception& error);

}  // namespace velmora::bootstrap

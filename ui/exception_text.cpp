/*
 * Turns an exception into readable text through the C++ ABI's demangler, falling back to the raw
 * type name when that fails.
 */
#include "ui/exception_text.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace velmora::bootstrap {

namespace {

std::string FullTypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates its result with malloc, so the buffer must go to std::free, not
    // delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

std::string ExceptionTypeName(const std::exception& error) {
    const std::string full = FullTypeName(error);
    const std::size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string ExceptionFullText(const std::exception& error) {
    return FullTypeName(error) + ": " + error.what();
}

}  // namespace velmora::bootstrap

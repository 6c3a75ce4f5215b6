#pragma once

#include <cstddef>
#include <string>

namespace velmora::engine {

// Moving through UTF-8 text one code point at a time, by byte offsets.
inline bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The offset of the code point boundary before `at` (0 at the start).
inline std::size_t StepBack(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && IsContinuationByte(text[at]));
    return at;
}

// The offset of the code point boundary after `at` (the size at the end).
inline std::size_t StepForward(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    do ++at;
    while (at < text.size() && IsContinuationByte(text[at]));
    return at;
}

}  // namespace velmora::engine

#pragma once
// The few UTF-8 steps the text widgets need.
#include <cstddef>
#include <string_view>

namespace q::utf8 {

// Byte length of the code point starting with `lead` (1 for a stray continuation byte).
inline size_t SeqLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
// Start of the code point after the one at `i`, never past the end.
inline size_t Next(std::string_view s, size_t i) {
    size_t n = i + SeqLength(static_cast<unsigned char>(s[i]));
    return n > s.size() ? s.size() : n;
}
// Start of the code point before `i`.
inline size_t Prev(std::string_view s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
inline size_t Count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = Next(s, i)) ++n;
    return n;
}

}  // namespace q::utf8

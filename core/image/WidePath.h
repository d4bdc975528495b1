#pragma once
// Wide file names to the UTF-8 form the file system takes.
#include <string>

// Each wchar_t is a code point (UTF-32) or, where wchar_t has 16 bits, a UTF-16 unit. With a
// 32-bit wchar_t a lone U+DC80..U+DCFF stands for the raw byte 0x80..0xFF of a name that is not
// UTF-8. False for a null pointer, another unpaired surrogate or a value beyond U+10FFFF.
bool WideToUtf8(const wchar_t* text, std::string* out);

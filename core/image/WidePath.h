#pragma once
// Wide file names to the UTF-8 form the file system takes.
#include <string>

// Each wchar_t is a code point (UTF-32) or, where wchar_t has 16 bits, a UTF-16 unit.
// False for a null pointer, an unpaired surrogate or a value beyond U+10FFFF.
bool WideToUtf8(const wchar_t* text, std::string* out);

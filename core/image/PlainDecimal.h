#pragma once
// Numbers typed by a person: decimal digits with at most one point.
#include <string>

// False for anything else: a sign, an exponent, hexadecimal, blanks, names, or no digit at all.
bool ParsePlainDecimal(const std::string& text, double* value);

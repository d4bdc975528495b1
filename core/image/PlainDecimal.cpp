/*
 * Accepts only digits and dots, which keeps signs, exponents, hex and blanks away from strtod. It
 * then requires strtod to consume the whole text, raise no error and return a finite value; "5."
 * and ".5" are accepted.
 */
#include "core/image/PlainDecimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool ParsePlainDecimal(const std::string& text, double* value) {
  size_t digits = 0, points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  if (digits == 0 || points > 1) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

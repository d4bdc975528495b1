/*
 * Converts single 8-bit colours, in place in a Color8, between RGB and gray, CMYK, HSB, HSL or
 * Lab. RGB sits in c[1..3] and gray in c[3]. Hue with saturation and brightness or lightness sits
 * in c[1..3], as do Lab's L, a and b. CMYK fills all four bytes. FromRgb reads RGB and writes the
 * target space's slots; ToRgb does the reverse.
 */
#include "plughost/HostColorSpaces.h"

#include <algorithm>
#include <cmath>

namespace hostcolor {
namespace {

// Clamps first, then rounds half away from zero, so 127.5 becomes 128 and anything past 255
// becomes 255.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }
// A full turn is 256 steps.
uint8_t HueByte(double turns) { return static_cast<uint8_t>(std::lround(turns * 256) & 255); }

// Hue 0..255 for a full turn from the RGB maximum, minimum and their difference.
double Hue(double r, double g, double b, double mx, double delta) {
  // Gray (delta 0) has hue 0. The result is a fraction of a turn in [0,1), which HueByte scales.
  // Example: r=1, g=0, b=0.5 gives (0-0.5)/1 = -0.5, then /6 = -0.083, then +1 = 0.917, which is
  // byte 235.
  if (delta <= 0) return 0;
  double h;
  if (mx == r) {
    h = (g - b) / delta;
  } else if (mx == g) {
    h = 2 + (b - r) / delta;
  } else {
    h = 4 + (r - g) / delta;
  }
  h /= 6;
  if (h < 0) h += 1;
  return h;
}

void HueToRgb(double h, double chroma, double m, double out[3]) {
  // hp picks the sector. Byte 85 (pure green from FromRgb) gives 85/256 = 0.332 and hp 1.992,
  // which is sector 1: g gets the chroma and r only chroma times 0.008.
  const double hp = h * 6;
  const double x = chroma * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp) % 6) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;
  }
  out[0] = r + m;
  out[1] = g + m;
  out[2] = b + m;
}

// sRGB transfer curves on values in 0..1: Linear decodes and Gamma encodes.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Gamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }
double LabF(double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; }
double LabFInv(double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) * 27 / 24389; }
// D65 white X and Z. Y is 1, so y needs no division.
constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;

}  // namespace

void FromRgb(ColorSpace to, Color8& color) {
  const double r = color.c[1] / 255.0, g = color.c[2] / 255.0, b = color.c[3] / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
  switch (to) {
    case kColorSpaceRgb: break;
    case kColorSpaceGray:
      // Integer luma with weights 0.299, 0.587 and 0.114, plus 500 for rounding. White gives
      // (255000+500)/1000 = 255, and pure red gives (76245+500)/1000 = 76.
      color = {{0, 0, 0, static_cast<uint8_t>((299 * color.c[1] + 587 * color.c[2] + 114 * color.c[3] + 500) / 1000)}};
      break;
    case kColorSpaceCmyk: {
      const double k = 1 - mx;
      // For black, k is 1 and 1-k would be 0. Setting d to 1 there makes C, M and Y 0. Pure red
      // gives k 0, C 0, M 255, Y 255, K 0.
      const double d = k < 1 ? 1 - k : 1;
      color = {{Clamp8((1 - r - k) / d * 255), Clamp8((1 - g - k) / d * 255), Clamp8((1 - b - k) / d * 255),
                Clamp8(k * 255)}};
      break;
    }
    case kColorSpaceHsb:
      color = {{0, HueByte(Hue(r, g, b, mx, delta)), Clamp8(mx > 0 ? delta / mx * 255 : 0), Clamp8(mx * 255)}};
      break;
    case kColorSpaceHsl: {
      const double l = (mx + mn) / 2;
      // Delta 0 returns 0 directly, which also avoids 0/0 at l 0 or 1.
      const double s = delta <= 0 ? 0 : delta / (1 - std::fabs(2 * l - 1));
      color = {{0, HueByte(Hue(r, g, b, mx, delta)), Clamp8(s * 255), Clamp8(l * 255)}};
      break;
    }
    case kColorSpaceLab: {
      const double lr = Linear(r), lg = Linear(g), lb = Linear(b);
      const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / kWhiteX;
      const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
      const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / kWhiteZ;
      const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
      // L (0..100) is stored times 2.55, and a and b are shifted by 128. Each is clamped to a
      // byte, so values outside those ranges lose their excess.
      color = {{0, Clamp8((116 * fy - 16) * 2.55), Clamp8(500 * (fx - fy) + 128), Clamp8(200 * (fy - fz) + 128)}};
      break;
    }
  }
}

void ToRgb(ColorSpace from, Color8& color) {
  double rgb[3] = {0, 0, 0};
  switch (from) {
    // RGB returns untouched and keeps c[0]. Every other branch ends with c[0] set to 0.
    case kColorSpaceRgb: return;
    case kColorSpaceGray: color = {{0, color.c[3], color.c[3], color.c[3]}}; return;
    case kColorSpaceCmyk: {
      const double k = color.c[3] / 255.0;
      for (int i = 0; i < 3; ++i) rgb[i] = (1 - color.c[i] / 255.0) * (1 - k);
      break;
    }
    case kColorSpaceHsb: {
      const double v = color.c[3] / 255.0, chroma = v * color.c[2] / 255.0;
      HueToRgb(color.c[1] / 256.0, chroma, v - chroma, rgb);
      break;
    }
    case kColorSpaceHsl: {
      const double l = color.c[3] / 255.0, chroma = (1 - std::fabs(2 * l - 1)) * color.c[2] / 255.0;
      HueToRgb(color.c[1] / 256.0, chroma, l - chroma / 2, rgb);
      break;
    }
    case kColorSpaceLab: {
      const double fy = (color.c[1] / 2.55 + 16) / 116;
      const double fx = fy + (color.c[2] - 128) / 500.0, fz = fy - (color.c[3] - 128) / 200.0;
      const double x = LabFInv(fx) * kWhiteX, y = LabFInv(fy), z = LabFInv(fz) * kWhiteZ;
      rgb[0] = Gamma(3.2406 * x - 1.5372 * y - 0.4986 * z);
      rgb[1] = Gamma(-0.9689 * x + 1.8758 * y + 0.0415 * z);
      rgb[2] = Gamma(0.0557 * x - 0.2040 * y + 1.0570 * z);
      break;
    }
  }
  color = {{0, Clamp8(rgb[0] * 255), Clamp8(rgb[1] * 255), Clamp8(rgb[2] * 255)}};
}

}  // namespace hostcolor

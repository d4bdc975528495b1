#pragma once
// The host's colour-space suite, version 1: conversion of colours between the document colour spaces,
// and of samples between 8 and 16 bits.
#include <cstdint>

extern "C" {

constexpr const char* kColorSpaceSuiteName = "ColorSpace Suite for Plug-ins";
constexpr int32_t kColorSpaceSuiteVersion = 1;

// Colour spaces the suite converts between.
enum ColorSpace : int32_t {
  kColorSpaceRgb = 0,
  kColorSpaceHsb = 1,
  kColorSpaceCmyk = 2,
  kColorSpaceLab = 3,
  kColorSpaceGray = 4,
  kColorSpaceHsl = 5,
};

// One colour of four bytes. One-channel spaces (gray) keep their value in byte 3; three-channel
// spaces (RGB, HSB, HSL, Lab) keep their channels in bytes 1 to 3 in document order (byte 0 is 0);
// CMYK uses bytes 0 to 3. Every sample is 0..255: RGB, gray and CMYK as the document stores them
// (gray 255 is white, CMYK 255 is full ink), hue 0..255 for a full turn, saturation, lightness and
// brightness 0..255, Lab lightness 0..255 for 0..100 and a, b offset by 128.
struct Color8 {
  uint8_t c[4];
};

// 16-bit samples run from 0 to 65535.
// All functions return 0 on success; a non-zero result leaves the outputs unspecified.
struct ColorSpaceSuite1 {
  // Converts count colours in place from one space to another.
  int32_t (*Convert8)(ColorSpace from, ColorSpace to, Color8* colors, int32_t count);
  // Converts count samples between 16 and 8 bits (rounded to the nearest step).
  int32_t (*Convert16To8)(const uint16_t* in, uint8_t* out, int32_t count);
  int32_t (*Convert8To16)(const uint8_t* in, uint16_t* out, int32_t count);
};

}  // extern "C"

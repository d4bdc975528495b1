#pragma once
// Selectors, result codes and image modes of the plug-in interface.
#include <cstdint>

// Selectors passed to PluginMain.
constexpr int16_t kSelectorAbout = 0;
constexpr int16_t kSelectorParameters = 1;
constexpr int16_t kSelectorPrepare = 2;
constexpr int16_t kSelectorStart = 3;
constexpr int16_t kSelectorContinue = 4;
constexpr int16_t kSelectorFinish = 5;

// Results written by PluginMain.
constexpr int16_t kResultNoError = 0;
constexpr int16_t kResultMemoryFull = -108;
constexpr int16_t kResultUserCancelled = -128;
constexpr int16_t kResultHostInsufficient = -30900;

// Document colour modes (FilterRecord::imageMode).
constexpr int16_t kModeBitmap = 0;
constexpr int16_t kModeGray = 1;
constexpr int16_t kModeIndexed = 2;
constexpr int16_t kModeRgb = 3;
constexpr int16_t kModeCmyk = 4;
constexpr int16_t kModeHsl = 5;
constexpr int16_t kModeHsb = 6;
constexpr int16_t kModeMultichannel = 7;
constexpr int16_t kModeDuotone = 8;
constexpr int16_t kModeLab = 9;
constexpr int16_t kModeGray16 = 10;
constexpr int16_t kModeRgb48 = 11;
constexpr int16_t kModeLab48 = 12;
constexpr int16_t kModeCmyk64 = 13;
constexpr int16_t kModeMultichannel16 = 14;
constexpr int16_t kModeDuotone16 = 15;

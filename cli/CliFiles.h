#pragma once
// File-system helpers of the command-line generator: names, reasons and write checks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/image/TBitmap3.h"

class TBitmap3U8;
class TSaveWatch;

// Length of the valid UTF-8 sequence at text[i] (i inside text) with its code point, or 0 when
// the bytes there are not one.
size_t Utf8SequenceAt(const std::string& text, size_t i, uint32_t* codePoint);

// UTF-8 to wide text. Bytes of no valid sequence become lone surrogates U+DC80..U+DCFF, which
// WideToUtf8 turns back into the same bytes: any name the system accepts survives the trip.
bool Utf8ToWide(const std::string& text, std::wstring* out);

// path for a message: control characters, bytes that are not UTF-8 and backslashes escaped
// (\xNN, \\), so that no name can move the cursor or change the terminal.
std::string PrintablePath(const std::string& path);

// Whether an image can be saved at path: the folder exists and takes a new file, and whatever
// is at path is a regular file that may be replaced. False with *reason otherwise.
bool CheckOutputWritable(const std::string& path, std::string* reason);

// The input among inputs that is the same file as output (the same file through any link or
// other name), or "" when none is: saving would overwrite it.
std::string InputNamedByOutput(const std::string& output, const std::vector<std::string>& inputs);

// Writes text to stream and flushes it. False with *reason (the system's message) when any
// of it could not be written, a full disk or a closed pipe for instance.
bool WriteAndFlush(std::FILE* stream, const std::string& text, std::string* reason);

// Saves image to path in format (JPEG at quality 100) through a temporary file that replaces
// path only when complete; watch follows the save. False, with errno when the system said why,
// and whatever was at path as it was, on failure.
bool SaveOutputImage(const TBitmap3U8& image, const std::string& path, TImageFileFormat format, TSaveWatch* watch);

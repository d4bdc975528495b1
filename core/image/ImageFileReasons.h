#pragma once
// Why an image file could not be read or written, in words for a message ("No such file or
// directory", "not an image file", "the PSD format is not supported", ...).
#include <cstdint>
#include <string>

// The system's reason when the UTF-8 path cannot be opened as a regular file, else what the
// load result code (kLoad... of TBitmap3.h) says about its contents.
std::string ImageLoadReason(const std::string& path, int32_t loadCode);

// Why a save to the UTF-8 path failed: the system's reason (error, the errno the save left; 0
// when it gave none), else what is in the way at path.
std::string ImageSaveReason(const std::string& path, int error);

// A reason as a sentence of a message box: its first letter capitalised, a full stop at its end.
std::string ReasonSentence(std::string reason);

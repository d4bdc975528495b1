#pragma once
// The selectors that need no user interface.
#include <cstdint>

#include "plugin/host/FilterRecord.h"

// Buffer space the module asks for in prepare.
constexpr int32_t kPluginBufferSpace = 4194304;

int16_t RunParameters(FilterRecord& record);
int16_t RunPrepare(FilterRecord& record);
// Asks for the whole image, every plane, and no selection mask.
int16_t RunStart(FilterRecord& record);
// Disposes of the parameter block through the host's handle procedures and clears it. Without those
// procedures the block is left to the host: the module never allocated it and cannot know how.
int16_t RunFinish(FilterRecord& record);

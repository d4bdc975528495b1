#pragma once
// Row filters of the PNG format for 8-bit RGB rows (three bytes per pixel), chosen per row by
// the smallest sum of the filtered bytes read as signed values.
#include <cstddef>
#include <cstdint>

enum TPngFilter : uint8_t { kPngFilterNone = 0, kPngFilterSub, kPngFilterUp, kPngFilterAverage, kPngFilterPaeth };

// Filters row (n bytes) against prev (n bytes; zeros above the first row) with each filter
// and returns the one of smallest sum, the earlier filter on a tie. Its bytes are row itself
// for kPngFilterNone, else work[filter - 1]; work holds four buffers of n bytes.
TPngFilter FilterPngRow(const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* const work[4]);

// The plain byte-by-byte form of one filter, for checking the fast one.
void FilterPngRowPlain(TPngFilter filter, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out);

// Sum of the bytes read as signed values, by magnitude.
uint64_t PngFilterCost(const uint8_t* bytes, size_t n);

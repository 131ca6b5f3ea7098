#pragma once
// Software decoding of PVRTC texture pages (2 and 4 bits per pixel) for
// graphics libraries that cannot take them as they are.

#include <cstddef>
#include <cstdint>

// Bytes a page of the format (0: RGB 2 bpp, 1: RGBA 2 bpp, 2: RGB 4 bpp,
// 3: RGBA 4 bpp) and size holds; 0 for an unknown format or a side that is
// not a power of two up to 8192.
size_t PvrtcDataSize(uint32_t format, int width, int height);

// Decodes a page into width x height pixels of 4 bytes each (red, green,
// blue, alpha), rows top to bottom. False (nothing written) when the format
// or size is unknown or the data is shorter than the page.
bool PvrtcDecode(uint32_t format, int width, int height, const uint8_t* data, size_t length, uint8_t* out);

#pragma once
// A walk over a WebM file's element tree that checks every element's stated
// size against its parent before the parser sees the file: the parser
// allocates a text or binary element whole from its stated size.

#include <cstddef>
#include <cstdint>
#include <string>

// True when every element lies inside its parent (and the data); otherwise
// false with the reason in `why`.
bool WebmElementSizesFit(const uint8_t* data, size_t size, std::string* why);

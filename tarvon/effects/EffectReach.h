#pragma once
// The reach within which creatures use doors and other objects, as a
// squared distance: the width of a search-map cell (16 world units) cubed,
// a radius of 64. The effects own it; doors and creature actions compare
// their squared distances against it.

#include <cstdint>

constexpr int64_t kObjectReachSquared = 16 * 16 * 16;

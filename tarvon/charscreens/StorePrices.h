#pragma once
// Prices come from files: the store screen takes sums, products and
// differences wide and holds them at the bounds of a row's value.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t StoreClampPrice(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

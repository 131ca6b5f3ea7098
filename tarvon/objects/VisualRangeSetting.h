#pragma once
// The "Visual Range" setting of "Game Options" (default 32), read again only
// when the settings changed: fighting creatures ask for it every step.

#include <cstdint>

int32_t VisualRangeSetting();

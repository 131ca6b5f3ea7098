#pragma once
// Helpers of the creature reader that stand on their own.

#include <cstdint>

class C2DATable;

// A colour number as the creature file gives it: 255 reads 0, 200 to 254
// is drawn from the column of the random-colour table headed by it (rows 1
// to rows - 1 alike; the table's default without such a column or rows),
// the rest stays.
uint8_t CreatureFileColor(const C2DATable& randColr, uint8_t color);

#pragma once
// The colour numbers of creatures: one representative 24-bit colour
// (0x00BBGGRR) per number, used for names, markers and the colour choice
// lists of character creation, which are ordered by hue.

#include <cstdint>

namespace CreatureColors {

uint32_t GetColor(uint8_t number);

enum class List { Hair, Skin, Clothing };
// The numbers of a choice list in hue order, with their count.
const uint8_t* GetList(List list, int32_t& count);
// The position of a number in a list (its first occurrence), -1 if absent.
int32_t GetListPosition(List list, uint8_t number);
// Orders two colours by hue in whole degrees: negative, 0 or positive; a
// grey (no hue) compares equal to every colour.
int32_t CompareHue(uint32_t a, uint32_t b);

} // namespace CreatureColors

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
// The choices of a colour location of a creature (1 and 2 clothing, 3 skin,
// 6 hair) and their count; locations without a list have none and -1.
const uint8_t* GetColorChoiceList(int32_t location, int32_t& count);
int32_t GetColorChoiceCount(int32_t location);
// Orders two colours by hue in whole degrees: negative, 0 or positive; a
// grey (no hue) compares equal to every colour.
int32_t CompareHue(uint32_t a, uint32_t b);

} // namespace CreatureColors

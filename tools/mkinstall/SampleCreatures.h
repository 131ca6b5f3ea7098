#pragma once
// The sample's creature animations in their least drawn form: each body is
// a standing figure (head, tunic, legs) in its own colour, one frame for
// every facing of every cycle group, named by the animation's INI
// ("4001.ini" for id 0x4001) as the town-static kind reads it.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

// Animation ids of the sample's bodies.
enum : uint16_t {
    kAnimRowan = 0x4001, kAnimTamsin = 0x4002, kAnimVillager = 0x4003,
    kAnimBryn = 0x4004, kAnimCorin = 0x4005, kAnimDalla = 0x4006, kAnimEdda = 0x4007,
    // The riverbank's raiders.
    kAnimRaider = 0x4008, kAnimPoacher = 0x4009, kAnimLookout = 0x400A,
    // Kinds that name their cells by the id alone: an ambient-static cow
    // and a town-static pilgrim.
    kAnimCow = 0xB000, kAnimPilgrim = 0x4310,
};
// Their bodies' colours (0xRRGGBB).
constexpr uint32_t kCowColour = 0xF0F0F0, kPilgrimColour = 0x20B0B0;

std::vector<SampleAreaFile> SampleCreatureAnimationFiles();

} // namespace mkinstall

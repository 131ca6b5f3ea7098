#pragma once
// Names of the action ids that change area objects and script state:
// doors, containers, regions, spawn points and statics, signals, stored
// positions, rewards and wish powers.

#include <cstdint>

namespace StateAction {

enum : int16_t {
    kSignalTrigger = 16,
    kDisarm = 28,
    kOpenDoor = 143,
    kCloseDoor = 144,
    kExperienceFromVariable = 165,
    kTiledState = 172,
    kRegionActive = 177,
    kLock = 195,
    kUnlock = 196,
    kRevealDoor = 201,
    kSpawnActivate = 209,
    kSpawnDeactivate = 210,
    kSpawnNow = 211,
    kStaticStart = 213,
    kStaticStop = 214,
    kStorePoint = 244,
    kStoreTargetPosition = 245,
    kContainerEnabled = 253,
    kAddGlobal = 255,
    kDoorLinkedRegion = 302,
    kResurrectGlobal = 303,
    kResurrectArea = 304,
    kResurrectLocals = 305,
    kExperienceTable = 327,
    kStaticSequence = 340,
    kStaticPalette = 341,
    kWishPowers = 348,
    kWishPowersOfTarget = 349,
};

} // namespace StateAction

#pragma once
// The inventory slot numbers and the rule pieces that the item usability
// checks and the item moves share (CVasGameItemRules.cpp).

#include <cstdint>

class CGameSprite;
class CItem;
class CResRef;
class CVasGame;

namespace ItemSlots {

constexpr int32_t kSlotArmor = 1;
constexpr int32_t kLastWornSlot = 9;
constexpr int32_t kSlotOffHand = 9;
constexpr int32_t kSlotFist = 10;
constexpr int32_t kSlotFirstQuiver = 11;
constexpr int32_t kSlotLastQuiver = 14;
constexpr int32_t kSlotFirstQuick = 15;
constexpr int32_t kSlotLastQuick = 17;
constexpr int32_t kSlotFirstPack = 18;
constexpr int32_t kSlotLastPack = 33;
constexpr int32_t kSlotMagicWeapon = 34;
constexpr int32_t kSlotFirstWeapon = 35;
constexpr int32_t kSlotLastWeapon = 38;
constexpr int32_t kAnySlot = 0x7FFF;
constexpr uint8_t kAttackRanged = 2;
constexpr uint8_t kAttackLauncher = 4;
constexpr uint16_t kTypeBag = 36;
constexpr uint32_t kFlagMovable = 0x4;
constexpr uint32_t kFlagCursed = 0x10;
constexpr uint32_t kInstanceUnmovable = 0x8;

constexpr uint32_t kStrrefBadSlot = 0xF00028;
constexpr uint32_t kStrrefNotUsable = 0xF00029;
constexpr uint32_t kStrrefUnmovable = 0xF0002E;
constexpr uint32_t kStrrefOtherMachine = 0xF00030;
constexpr uint32_t kStrrefPackFull = 0xF0003A;
constexpr uint32_t kStrrefCursed = 0xF0003D;
constexpr uint32_t kStrrefNoMember = 0xF00047;
constexpr uint32_t kStrrefWrongSlot = 0xF0004B;
constexpr uint32_t kStrrefDead = 0xF00382;

bool HasAbilityOfType(CItem& item, uint8_t attackType);
bool IsLauncherType(uint16_t type);
// The item type a worn slot 0 to 9 takes of itself (rings 10, shield 12).
uint16_t OwnTypeOfWornSlot(int32_t slot);
// Whether the creature is the one user the item-use table binds the item to.
bool IsItemUser(CVasGame& game, CGameSprite& creature, const CResRef& item);
// The item-use table for the item leaving a slot, and for the hand item
// entering a character slot or the backpack; the table's text in strref.
bool ItemUseRefusesLeaving(CVasGame& game, CGameSprite& creature, CItem* item, int32_t slot, bool handEmpty,
                           uint32_t& strref);
bool ItemUseRefusesEntering(CVasGame& game, CGameSprite& creature, CItem* item, int32_t slot, bool backpack,
                            uint32_t& strref);
// The creature's restricted items by name, then by type.
bool CheckRestrictions(CGameSprite& creature, CItem& item, uint32_t& strref);
bool QuickItemIdentificationAccepts(CItem& item, uint32_t flags, uint32_t& strref);
// The slot rule the moves apply (it differs from the plain check's).
bool MoveSlotRuleAccepts(CVasGame& game, CGameSprite& creature, int32_t slot, CItem* item, uint32_t& strref);
bool MoveIdentificationAccepts(CItem& item, uint32_t& strref);

} // namespace ItemSlots

#pragma once
// The export of a creature's state into the menus' table characters[id]
// (CGameSprite::UpdateLuaCharacterTable) and the sub-exports that other
// callers use on their own: the class levels that the level review writes
// into its own table, the texts of the record sheet and the carrying
// capacity. Each operation that writes works on the table on top of the
// Lua stack and leaves the stack as it found it.

#include "pellix/base/CString.h"

#include <cstdint>

class CGameSprite;
class CItem;
struct lua_State;

// The equipment table, equipment (CharacterEquipment.cpp): per inventory
// button the item or its placeholder, the tooltip, the number and whether
// it is empty; on the inventory screen also the button's state, use kind
// and up to three ability choices, and the ground entries of the page.
void PushLuaEquipment(lua_State* L, CGameSprite& creature);

// The spell-book tables (CharacterSpellBook.cpp): priestSpells and
// mageSpells (the known spells of each level as spell entries), their
// priestDetails and mageDetails (maxMemorized, slotsRemaining), the listed
// contingencySpells and sequencerSpells, and the four has...Book flags.
void PushLuaSpellBook(lua_State* L, CGameSprite& creature);
// Sets the ten fields of a spell entry on the table on top of the stack.
void PushLuaSpellEntry(lua_State* L, const CString& icon, int64_t nameStrref, int64_t descriptionStrref,
                       int64_t memorizedCount, int64_t castableCount, int64_t level, int64_t index,
                       int64_t memorizedIndex, const CString& resref, const CString& masterResref);

// Colour choices (CharacterColorChoice.cpp): colors, the positions of the
// hair, skin, major and minor colour bytes in their choice lists, written
// anew into the table on top of the stack.
void PushLuaColorChoices(lua_State* L, const CGameSprite& creature);

// Class levels (CharacterClassLevels.cpp). Writes classlevel and level into
// the table on top of the stack and returns the class-level text.
CString PushLuaClassLevelInfo(lua_State* L, CGameSprite& creature);
// The text of one class of the creature; sets the tokens CLASS, LEVEL,
// EXPERIENCE and, for a class in use, NEXTLEVEL.
CString GetClassLevelDetails(CGameSprite& creature, uint8_t classId);
// The kit or class description, of the base object type.
CString GetKitDescriptionText(CGameSprite& creature);

// The record sheet (CharacterRecordSheet.cpp): proficiencies with its
// record text in details; classlevel and level come with it.
void PushLuaRecordSheet(lua_State* L, CGameSprite& creature);
// "label: value", with "(+difference)" when the value is not the base.
CString FormatSavingThrow(uint32_t strref, int32_t base, int32_t value);
// "label: +n" for a non-zero value, "label: 0" otherwise.
CString FormatSignedBonus(int32_t value, uint32_t strref);
// The label of a resistance stat, -1 for any other stat.
int32_t GetResistanceLabelStrref(int32_t stat);
// One line per non-zero bonus of the fighting style at the rating.
CString FormatWeaponStyleBonus(int32_t style, int32_t rating);

// The record sheet's breakdown texts (CharacterCombatTexts.cpp): armor
// class, hit points, THAC0 and damage explained line by line; the THAC0
// and damage texts of a two-weapon fighter hold a main-hand and an
// off-hand part split by a blank line.
void BuildCombatDetailTexts(CGameSprite& creature, CString& armorText, CString& hitPointText, CString& thac0Text,
                            CString& damageText);
// "\nlabel: n<dice word>k" and " + b" for a non-zero bonus, of the first
// damage effect of an item ability; false without an item or such effect.
bool FormatDamageEffectDice(const CString& label, const CString& diceWord, CItem* item, int32_t abilityIndex,
                            const uint8_t* ability, CString& out, CGameSprite& creature);

#pragma once
// The 264-byte effect record, laid out as creature files, saved games and
// effect files keep it: every offset, width and reserved byte stays, so an
// effect's record is written and read as it stands. Every live effect holds
// one first.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "effect records are read in place as little-endian");

class CGameEffectBase {
public:
    static constexpr int kSize = 264;
    static constexpr int kVariableNameLength = 32;
    static constexpr int kReservedSize = 60;

    // The defaults: every byte 0 but probability high 100, the four point
    // coordinates -1, source slot -1 and the first-call flag 1.
    CGameEffectBase() = default;

    // Two 4-character tags, copied byte for byte and never tested.
    uint8_t m_tags[8] = {};
    int32_t m_effectId = 0;
    int32_t m_targetType = 0;
    // Spell level of the effect.
    int32_t m_spellLevel = 0;
    int32_t m_effectAmount = 0;
    int32_t m_dWFlags = 0;
    // Without the two resistance bits; 6, 7, 8 and 4096 once the timing
    // driver has converted it.
    int32_t m_durationType = 0;
    // Relative (seconds, or ticks for timing mode 10) until converted, then
    // the absolute tick at which the current phase ends.
    uint32_t m_duration = 0;
    uint16_t m_probabilityUpper = 100;
    uint16_t m_probabilityLower = 0;
    CResRef m_res;
    int32_t m_numDice = 0;
    int32_t m_diceSize = 0;
    uint32_t m_savingThrowType = 0;
    int32_t m_saveMod = 0;
    uint32_t m_special = 0;
    // Spell school of the source (0 none, 1..11).
    int32_t m_school = 0;
    // Only on the copies an area projectile hands out: 1 for the creature it
    // was aimed at, 2 for the others; never taken from a stored record.
    int32_t m_areaHitKind = 0;
    // Values of 65536 and above read as 0.
    int32_t m_minLevel = 0;
    // 0: no bound.
    int32_t m_maxLevel = 0;
    // Bit 0 dispellable and subject to magic resistance, bit 1 bypasses
    // magic resistance, bit 2 an area or party delivery, bit 31 from an item
    // whose header flag bit 0 is set.
    uint32_t m_flags = 0;
    int32_t m_param3 = 0;
    int32_t m_param4 = 0;
    int32_t m_param5 = 0;
    // Game tick at which the factory built the effect; the periodic kinds
    // count their intervals from it.
    uint32_t m_timeApplied = 0;
    CResRef m_res2;
    CResRef m_res3;
    CPoint m_source{-1, -1};
    CPoint m_target{-1, -1};
    // 1 spell, 2 item, 0 other.
    int32_t m_sourceType = 0;
    CResRef m_sourceRes;
    // The spell header's or item ability's flags word; 0x400 a hostile
    // source.
    uint32_t m_sourceFlags = 0;
    // The projectile that delivered the effect.
    int32_t m_projectileType = 0;
    // Equipment slot of the item that carries the effect.
    int32_t m_slotNum = -1;
    // NUL-padded name of a script variable, for the kinds that use one.
    char m_variableName[kVariableNameLength] = {};
    // 10 for item abilities, the caster's level for creatures' spells, 1 for
    // other casters, 0 without one.
    int32_t m_casterLevel = 0;
    // Set whenever the effect comes from an effect file; kinds clear it
    // after their first application.
    int32_t m_firstCall = 1;
    // Second classification of the source, for protections and dispels.
    int32_t m_secondaryType = 0;
    // Never read and never copied between records.
    uint8_t m_reserved[kReservedSize] = {};
};

static_assert(sizeof(CGameEffectBase) == CGameEffectBase::kSize);
static_assert(std::is_trivially_copyable_v<CGameEffectBase> && std::is_standard_layout_v<CGameEffectBase>);
static_assert(offsetof(CGameEffectBase, m_effectId) == 0x08);
static_assert(offsetof(CGameEffectBase, m_probabilityUpper) == 0x24);
static_assert(offsetof(CGameEffectBase, m_res) == 0x28);
static_assert(offsetof(CGameEffectBase, m_school) == 0x44);
static_assert(offsetof(CGameEffectBase, m_areaHitKind) == 0x48);
static_assert(offsetof(CGameEffectBase, m_flags) == 0x54);
static_assert(offsetof(CGameEffectBase, m_timeApplied) == 0x64);
static_assert(offsetof(CGameEffectBase, m_res2) == 0x68);
static_assert(offsetof(CGameEffectBase, m_source) == 0x78);
static_assert(offsetof(CGameEffectBase, m_target) == 0x80);
static_assert(offsetof(CGameEffectBase, m_sourceType) == 0x88);
static_assert(offsetof(CGameEffectBase, m_sourceRes) == 0x8C);
static_assert(offsetof(CGameEffectBase, m_projectileType) == 0x98);
static_assert(offsetof(CGameEffectBase, m_slotNum) == 0x9C);
static_assert(offsetof(CGameEffectBase, m_variableName) == 0xA0);
static_assert(offsetof(CGameEffectBase, m_casterLevel) == 0xC0);
static_assert(offsetof(CGameEffectBase, m_firstCall) == 0xC4);
static_assert(offsetof(CGameEffectBase, m_secondaryType) == 0xC8);
static_assert(offsetof(CGameEffectBase, m_reserved) == 0xCC);

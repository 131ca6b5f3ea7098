// Spell protection: rows of SPLPROT describe a condition on a creature (a
// statistic, its identity, alignment or allegiance towards a source, the
// hour, a variable, or an OR / NOR of two rows) that effects and projectiles
// test without code of their own.

#include "pellix/base/PellixLog.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdlib>

namespace {

// Evaluates a table row as a yes or no condition on a target creature. A row holds a statistic, a
// value and a relation: the statistic selects a number from the target, its area or the game, and
// TestRelation compares that number with the value. Some statistics use the cells differently, as
// row numbers, as hours or not at all. OR and NOR rows call the evaluation again for two other
// rows and pass along the path of rows already entered. Statistics not listed here are read from
// the creature's active stats.
enum SpecialStat : int32_t {
    kHitPoints = 0,
    kSameObject = 256,
    kOtherObject = 257,
    kPersonalSpace = 258,
    kAnyOf = 259,
    kNoneOf = 260,
    kGoodEvil = 261,
    kAreaType = 262,
    kHourWindow = 263,
    kLawChaos = 264,
    kThiefTest = 265,
    kEA = 266,
    kGeneral = 267,
    kRace = 268,
    kClass = 269,
    kSpecific = 270,
    kGender = 271,
    kAlignment = 272,
    kStateFlags = 273,
    kSpellState = 274,
    kAlly = 275,
    kEnemy = 276,
    kGlobalSummons = 277,
    kChapter = 278,
    kNever = 65535,
};

// OR and NOR rows nest at most this deep; a row that names itself, directly
// or through other rows, is cut off where it repeats.
constexpr int kMaxRowDepth = 16;
constexpr uint32_t kTicksPerDay = 108000;
constexpr uint32_t kTicksPerHour = 4500;
// Class ids 0-15 with a thief part: 4, 9, 10, 13, 15.
constexpr uint32_t kThiefClassMask = 0xA610;
constexpr uint32_t kStateHidden = 0x20;

int32_t ReadCell(const C2DATable& table, int column, int32_t row)
{
    // Base 0 accepts hexadecimal, so "0x10" is 16, but a leading zero means octal: "010" is 8.
    return int32_t(std::strtol(table.GetAtPosition(column, row), nullptr, 0));
}

CEffectiveStats& StatsInForce(CGameSprite* creature)
{
    return creature->GetActiveStats();
}

} // namespace

int32_t CRuleTables::GetSpellProtectionStat(int32_t nRow) const
{
    return ReadCell(m_tabSPLPROT, 0, nRow);
}

int32_t CRuleTables::GetSpellProtectionValue(int32_t nRow) const
{
    return ReadCell(m_tabSPLPROT, 1, nRow);
}

int32_t CRuleTables::GetSpellProtectionRelation(int32_t nRow) const
{
    // Unlike the other two cells, this one is read as decimal only.
    return std::atoi(m_tabSPLPROT.GetAtPosition(2, nRow));
}

// The order tests are unsigned, so -1 counts as 4294967295 and is not below 5. An unknown relation
// does not hold.
int CRuleTables::TestRelation(int32_t x, int32_t v, int32_t nRelation)
{
    const uint32_t ux = uint32_t(x), uv = uint32_t(v);
    switch (nRelation) {
    case 0: return ux <= uv;
    case 1: return x == v;
    case 2: return ux < uv;
    case 3: return ux > uv;
    case 4: return ux >= uv;
    case 5: return x != v;
    // Relation 6 asks that x has no bit outside v, relation 7 that x has all bits of v. With x = 5
    // and v = 7, 6 holds and 7 fails because bit 2 is missing. Relations 10 and 11 are their
    // opposites, as 9 is of 8.
    case 6: return (ux & ~uv) == 0;
    case 7: return (uv & ~ux) == 0;
    case 8: return (ux & uv) != 0;
    case 9: return (ux & uv) == 0;
    case 10: return (ux & ~uv) != 0;
    case 11: return (uv & ~ux) != 0;
    default: return 0;
    }
}

int CRuleTables::CheckSpellProtection(int32_t nRow, CGameSprite* pTarget, CGameSprite* pSource, int32_t nValue) const
{
    // The path belongs to this one call, so separate checks share no state. It needs no clearing,
    // because only entries below the current depth are read.
    int32_t path[kMaxRowDepth];
    return CheckSpellProtectionAt(nRow, pTarget, pSource, nValue, path, 0);
}

int CRuleTables::CheckSpellProtectionAt(int32_t nRow, CGameSprite* pTarget, CGameSprite* pSource, int32_t nValue,
                                        int32_t* pPath, int nDepth) const
{
    // A missing target meets every condition, whatever the row says.
    if (pTarget == nullptr)
        return 1;
    const int32_t stat = GetSpellProtectionStat(nRow);
    int32_t v = GetSpellProtectionValue(nRow);
    const int32_t r = GetSpellProtectionRelation(nRow);
    // -1 means that the caller supplies the value. This happens before the switch, so it also
    // applies where the value is a row number or an hour.
    if (v == -1)
        v = nValue;
    const CAIObjectType& type = pTarget->GetAIType();
    switch (stat) {
    case kHitPoints: return TestRelation(pTarget->m_nHitPoints, v, r);
    case kSameObject:
    case kOtherObject: {
        // Two pointers also count as the same creature when their instance ids match. Without a
        // source nothing is the same, so the kOtherObject test holds.
        const bool same = pSource != nullptr
                          && (pSource == pTarget || pSource->GetAIType().m_instance == type.m_instance);
        return (stat == kSameObject) == same ? 1 : 0;
    }
    case kPersonalSpace: {
        const int32_t space = pTarget->m_bPersonalSpaceOverride ? pTarget->m_personalSpaceOverride
                                                                : pTarget->m_nAnimationPersonalSpace;
        return TestRelation(space, v, r);
    }
    case kAnyOf:
    case kNoneOf: {
        // The depth is tested first, which also keeps the write to the path below inside its 16
        // entries.
        bool repeated = nDepth >= kMaxRowDepth;
        for (int i = 0; i < nDepth && !repeated; ++i)
            repeated = pPath[i] == nRow;
        if (repeated) {
            PellixLog("SPLPROT: row %d names itself or nests too deep, treated as not holding", int(nRow));
            return 0;
        }
        pPath[nDepth] = nRow;
        // The relation and value cells are row numbers here; the value's row is tried only if the
        // other fails. Both calls reuse the next path entry, so the path lists only the rows
        // above, and two branches may name the same row. A row cut off as repeated returns 0,
        // which a NOR row above it counts as not holding.
        const bool any = CheckSpellProtectionAt(r, pTarget, pSource, nValue, pPath, nDepth + 1)
                         || CheckSpellProtectionAt(v, pTarget, pSource, nValue, pPath, nDepth + 1);
        return (stat == kAnyOf) == any ? 1 : 0;
    }
    case kGoodEvil:
        // Compared with the source's alignment, so the value cell is ignored. Without a source the
        // middle value 2 stands in, and 0x20 for the other half below.
        return TestRelation(type.m_alignment & 0x0F, pSource ? pSource->GetAIType().m_alignment & 0x0F : 2, r);
    case kLawChaos:
        return TestRelation(type.m_alignment & 0xF0, pSource ? pSource->GetAIType().m_alignment & 0xF0 : 0x20, r);
    case kAreaType:
        // Without an area the row fails for every relation, even "not equal".
        return pTarget->m_area != nullptr ? TestRelation(pTarget->m_area->GetAreaTypeFlags(), v, r) : 0;
    case kHourWindow: {
        const CVasGame* game = GameGetGame();
        const int32_t hour =
            game != nullptr ? int32_t(game->m_worldTime.m_gameTime % kTicksPerDay / kTicksPerHour) : 0;
        // The value is the first hour and the relation the last, both included. A first hour after
        // the last wraps past midnight: 22 to 5 holds at 23 and at 3, but not at 12.
        return (v <= r ? hour >= v && hour <= r : hour >= v || hour <= r) ? 1 : 0;
    }
    case kThiefTest: {
        const uint8_t cls = type.GetClass();
        const CEffectiveStats& stats = StatsInForce(pTarget);
        // The test for ids below 16 must come before the shift, since the mask covers only those
        // and a shift by 32 or more is undefined. The roll succeeds when it reaches the breath
        // save.
        return cls < 16 && (kThiefClassMask & (1u << cls)) != 0 && stats.GetThiefLevel(cls) >= 7
                       && (stats.m_stateFlags & kStateHidden) == 0 && pTarget->m_nBreathRoll >= stats.m_saveBreath
                   ? 1
                   : 0;
    }
    case kEA: return TestRelation(type.m_ea, v, r);
    case kGeneral: return TestRelation(type.m_general, v, r);
    case kRace: return TestRelation(type.m_race, v, r);
    case kClass:
        // Values 202 to 209 stand for groups of classes, so equal and not equal ask Matches
        // whether the class belongs. Other relations compare the plain numbers.
        if (v >= 202 && v <= 209 && (r == 1 || r == 5)) {
            CAIObjectType group;
            group.m_class = uint8_t(v);
            return type.Matches(group) == (r == 1) ? 1 : 0;
        }
        return TestRelation(type.m_class, v, r);
    case kSpecific: return TestRelation(type.m_specific, v, r);
    case kGender: return TestRelation(type.m_gender, v, r);
    case kAlignment: return TestRelation(type.m_alignment, v, r);
    // State flags and spell states come from the derived stats, while the default case and the
    // thief test use the active ones.
    case kStateFlags: return TestRelation(int32_t(pTarget->m_derivedStats.m_stateFlags), v, r);
    // The value names the spell state, and the comparison is always with 1: relation 1 holds if
    // the creature has the state, relation 5 if it has not.
    case kSpellState: return TestRelation(pTarget->m_derivedStats.HasSpellState(v) ? 1 : 0, 1, r);
    case kAlly:
    case kEnemy: {
        // Without a source neither test holds, whatever the relation.
        if (pSource == nullptr)
            return 0;
        const CAIObjectType& source = pSource->GetAIType();
        const bool holds = stat == kAlly ? type.IsAllyOf(source) : type.IsEnemyOf(source);
        return TestRelation(holds ? 1 : 0, v, r);
    }
    case kGlobalSummons: {
        const CVasGame* game = GameGetGame();
        // Without a game the count is 0 and is still compared, so a "less than" row can hold. A
        // missing chapter variable is treated the same way.
        return TestRelation(game != nullptr ? game->CountGlobalSummons() : 0, v, r);
    }
    case kChapter: {
        const CVariable* chapter = GameFindGlobal(GameNames::CHAPTER);
        return TestRelation(chapter != nullptr ? chapter->m_intValue : 0, v, r);
    }
    case kNever: return 0;
    // The statistic is cut to a signed 16-bit number first, so 65535 becomes -1 before the
    // comparison.
    default: return TestRelation(int16_t(StatsInForce(pTarget).GetStat(int16_t(stat))), v, r);
    }
}

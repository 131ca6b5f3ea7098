// The six ability scores of a new character: the rolls within the limits
// of race and class, their publication in `chargen`, the stored roll, and
// the buttons of the abilities menu (re-roll, store, recall, plus and
// minus, the help limits and the debug roll).

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/RuleKeys.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// One ability: its three columns and its score on the creature.
struct AbilityColumns {
    // The minimum column is read in both the race and the class requirement table, the maximum
    // column in the race table only, and the modifier column in the race and the class adjustment
    // table.
    const CString* minimum;
    const CString* maximum;
    const CString* modifier;
    // A pointer to member, so one loop can read or write any of the six scores of whichever
    // creature it is given, as `stats.*a.score`.
    uint8_t CCreatureFileBaseStats::*score;
};

// Strength, dexterity, constitution, intelligence, wisdom, charisma: the
// order of the limits, the buttons and `chargen.ability`.
const AbilityColumns kAbilities[6] = {
    {&RuleKeys::MIN_STR, &RuleKeys::MAX_STR, &RuleKeys::MOD_STR, &CCreatureFileBaseStats::m_str},
    {&RuleKeys::MIN_DEX, &RuleKeys::MAX_DEX, &RuleKeys::MOD_DEX, &CCreatureFileBaseStats::m_dex},
    {&RuleKeys::MIN_CON, &RuleKeys::MAX_CON, &RuleKeys::MOD_CON, &CCreatureFileBaseStats::m_con},
    {&RuleKeys::MIN_INT, &RuleKeys::MAX_INT, &RuleKeys::MOD_INT, &CCreatureFileBaseStats::m_int},
    {&RuleKeys::MIN_WIS, &RuleKeys::MAX_WIS, &RuleKeys::MOD_WIS, &CCreatureFileBaseStats::m_wis},
    {&RuleKeys::MIN_CHR, &RuleKeys::MAX_CHR, &RuleKeys::MOD_CHR, &CCreatureFileBaseStats::m_cha},
};

// The rolls a table could never satisfy would go on for ever: one ability
// is rolled at most this often, the six at most this many times.
constexpr int kMaxAbilityAttempts = 10000;
// An ability that uses up its own attempts ends the sets too, so a table that no roll satisfies
// costs 10000 attempts once, not once for each set.
constexpr int kMaxAbilitySets = 10000;
// The six scores must reach this total.
constexpr int kMinimumTotal = 75;

// Text that doesn't start with a number, an empty cell included, counts as 0, so it works as no
// modifier or as a minimum of 0.
int Cell(const C2DATable& table, const CString& column, const CString& row)
{
    return std::atoi(table.GetAt(column, row).GetString());
}

bool HasMageSpells(uint8_t cls)
{
    return cls == 1 || cls == 7 || cls == 10 || cls == 13 || cls == 14 || cls == 17;
}

// The class is only half of the condition: RollAbilities also refuses the percentile to race 5.
bool GetsExceptionalStrength(uint8_t cls)
{
    switch (cls) {
    case 2: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18:
        return true;
    default:
        return false;
    }
}

// The bytes are added as int, so the sum can't wrap. Exceptional strength and the unspent points
// are not in it; callers that want the points add them.
int Total(const CCreatureFileBaseStats& stats)
{
    return stats.m_str + stats.m_dex + stats.m_con + stats.m_int + stats.m_wis + stats.m_cha;
}

void SetNumberToken(const char* token, int value)
{
    if (g_pTarvonPellix == nullptr)
        return;
    CString text;
    text.Format("%d", value);
    g_pTarvonPellix->m_stringTable.m_tokens.SetAt(token, text.GetString());
}

// Leaves the Lua stack as it was: `lua_setfield` takes the number off, and the final pop removes
// the `chargen` table.
void SetChargenNumber(lua_State* L, const char* key, lua_Number value)
{
    if (!CreateCharLuaPushTable(L))
        return;
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

} // namespace

// Makes one attempt and returns whether it meets the tables; repeating it is the caller's work.
// The score and both limits are written even for a refused attempt, which is why the last roll can
// stand when the caller gives up. With race limits 3 to 18, race modifier +1, class minimum 9 and
// no class modifier, a roll of 10 gives score 11 with limits 9 to 19 and is accepted; a roll of 7
// gives 8 and is refused.
bool CScreenCreateChar::RollAbility(CGameSprite* sprite, const CString& minColumn, const CString& maxColumn,
                                    const CString& modColumn, uint8_t& score, uint8_t& minimum, uint8_t& maximum)
{
    // Without a game or a creature the answer is true, which ends the caller's retry loop at once
    // and leaves the outputs untouched.
    CVasGame* game = GameGetGame();
    if (game == nullptr || sprite == nullptr)
        return true;
    const CRuleTables& rules = game->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.m_class;
    const int32_t kit = sprite->GetKit();
    const CString race = CRuleTables::GetRaceString(sprite->m_liveType.m_race);
    const CString classRow = rules.GetClassString(cls, kit);
    const int raceMin = Cell(rules.m_tabAbRaceRq, minColumn, race);
    const int raceMax = Cell(rules.m_tabAbRaceRq, maxColumn, race);
    const int raceMod = Cell(rules.m_tabAbRaceAd, modColumn, race);
    int classMin = Cell(rules.m_tabAbClasRq, minColumn, classRow);
    const int classMod = Cell(rules.m_tabAbClsMod, modColumn, classRow);
    // A specialist caster also meets the requirement of the school's row.
    if (HasMageSpells(cls) && kit != kNoKit)
        classMin = std::max(classMin, Cell(rules.m_tabAbClasRq, minColumn, rules.GetClassString(1, kit)));
    // Three separate dice, so 3 to 18 with the middle totals likeliest; a single draw over the
    // same range would make 18 as common as 10.
    const int roll = PellixRand() % 6 + 1 + PellixRand() % 6 + 1 + PellixRand() % 6 + 1;
    score = uint8_t(roll + raceMod + classMod);
    maximum = uint8_t(raceMax + raceMod + classMod);
    minimum = uint8_t(std::max(raceMin + raceMod, classMin));
    // The race limits are compared before the race modifier is added, the class minimum after it.
    return raceMin <= roll + classMod && roll + classMod <= raceMax && roll + classMod + raceMod >= classMin;
}

// A nonzero `reroll` forces new scores. With 0, a set that already reaches the required total is
// kept: scores of 70 with 5 unspent points make 75 and stay, while 70 with 4 are rolled again. The
// spells and class abilities are cleared in either case.
void CScreenCreateChar::RollAbilities(CGameSprite* sprite, int32_t reroll)
{
    if (sprite == nullptr)
        return;
    CCreatureFileBaseStats& stats = sprite->m_baseStats;
    const uint8_t cls = sprite->m_liveType.m_class;
    bool roll = true;
    bool exceptional = true;
    if (reroll != 0) {
        m_nExtraAbilityPoints = 0;
        stats.m_strExtra = 0;
    } else if (Total(stats) + m_nExtraAbilityPoints > kMinimumTotal - 1) {
        roll = false;
    } else if (stats.m_strExtra != 0) {
        // The scores are rolled again, but a percentile the character already has is kept.
        exceptional = false;
    }
    if (roll && exceptional) {
        // The percentile runs from 1 to 100, and 0 means none. It is rolled before the strength
        // score is known, so it can stand beside a strength other than 18; the display ignores it
        // then, and FinalizeCharacter clears it.
        stats.m_strExtra = 0;
        if (cls <= 18 && GetsExceptionalStrength(cls) && sprite->m_liveType.m_race != 5)
            stats.m_strExtra = uint8_t(PellixRand() % 100 + 1);
    }
    bool bounded = false;
    for (int set = 0; roll && set < kMaxAbilitySets; ++set) {
        // Points taken from the previous scores would be worth nothing against a fresh set, so the
        // pool starts empty.
        m_nExtraAbilityPoints = 0;
        for (int i = 0; i < 6 && !bounded; ++i) {
            const AbilityColumns& a = kAbilities[i];
            int attempt = 0;
            // Each attempt also records the limits in the two member arrays, which the plus and
            // minus buttons and the help text use later.
            while (!RollAbility(sprite, *a.minimum, *a.maximum, *a.modifier, stats.*a.score, m_nAbilityMinimum[i],
                                m_nAbilityMaximum[i]))
                if (++attempt == kMaxAbilityAttempts) {
                    // This stops the loop over the abilities and the loop over the sets; the
                    // abilities after this one keep the scores they had.
                    bounded = true;
                    break;
                }
        }
        if (bounded || Total(stats) >= kMinimumTotal)
            break;
        // Reached only when the set fell short of the total, so the flag goes up when the last
        // permitted set has failed as well.
        bounded = set + 1 == kMaxAbilitySets;
    }
    if (bounded)
        PellixLog("Character creation: no roll meets the ability tables AbRaceRq, AbRaceAd, AbClasRq and AbClsMod for "
                  "race %u, class %u and kit 0x%X; the last roll stands",
                  unsigned(sprite->m_liveType.m_race), unsigned(cls), unsigned(sprite->GetKit()));
    // Spells and class abilities of an earlier roll are forgotten.
    const CAIObjectType& type = sprite->m_liveType;
    if (type.HasClass(1) || type.HasClass(19) || type.HasClass(5)) {
        sprite->RemoveAllKnownSpellsMage();
        sprite->UnmemorizeAllMage();
    }
    if (type.HasClass(3) || type.HasClass(11) || type.HasClass(12) || type.HasClass(6) || type.HasClass(21)) {
        sprite->RemoveAllKnownSpellsPriest();
        sprite->UnmemorizeAllPriest();
    }
    // A copy with all three levels at 0 is handed over; the creature's own derived values are not
    // changed by it.
    CEffectiveStats none = sprite->m_derivedStats;
    none.m_level1 = none.m_level2 = none.m_level3 = 0;
    sprite->RemoveClassAbilities(none);
}

// Lua holds copies of the numbers, so the handlers that change a score or the pool must call this
// afterwards or the menu shows old values.
void CScreenCreateChar::UpdateAbilitiesLua(CGameSprite* sprite)
{
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || L == nullptr)
        return;
    const CCreatureFileBaseStats& stats = sprite->m_baseStats;
    SetChargenNumber(L, "extraAbilityPoints", m_nExtraAbilityPoints);
    if (CreateCharLuaPushTable(L)) {
        lua_getfield(L, -1, "ability");
        if (lua_istable(L, -1)) {
            for (int i = 0; i < 6; ++i) {
                // Lua counts from 1: strength, index 0 here, is entry 1 of `chargen.ability`.
                lua_rawgeti(L, -1, i + 1);
                if (lua_istable(L, -1)) {
                    const int score = stats.*kAbilities[i].score;
                    CString roll;
                    // Only strength of exactly 18 shows its percentile, in two digits: 7 gives
                    // "18/07" and 100 gives "18/00".
                    if (i == 0 && score == 18 && stats.m_strExtra != 0)
                        roll.Format("%d/%02d", score, stats.m_strExtra % 100);
                    else
                        roll.Format("%d", score);
                    lua_pushstring(L, roll.GetString());
                    lua_setfield(L, -2, "roll");
                }
                lua_pop(L, 1);
            }
        }
        // Removes `ability` and `chargen`; the field was pushed even if it is no table, so the
        // count is the same on both paths.
        lua_pop(L, 2);
    }
    // Unspent points count, so the total stays the same while points are moved between abilities.
    SetChargenNumber(L, "totalRoll", Total(stats) + m_nExtraAbilityPoints);
}

bool CScreenCreateChar::IsStoredRollEmpty() const
{
    return std::all_of(std::begin(m_nStoredAbilities), std::end(m_nStoredAbilities), [](uint8_t b) { return b == 255; })
           && m_nStoredExtraPoints < 0;
}

// Overwrites only the values that are stored; for the others the caller's own value remains. The
// order has exceptional strength second, so these indexes are not those of `kAbilities`.
void CScreenCreateChar::GetStoredRoll(uint8_t& str, uint8_t& strExtra, uint8_t& dex, uint8_t& con, uint8_t& intel,
                                      uint8_t& wis, uint8_t& cha, int32_t& points) const
{
    uint8_t* const outputs[7] = {&str, &strExtra, &dex, &con, &intel, &wis, &cha};
    for (int i = 0; i < 7; ++i)
        if (m_nStoredAbilities[i] != 255)
            *outputs[i] = m_nStoredAbilities[i];
    if (m_nStoredExtraPoints >= 0)
        points = m_nStoredExtraPoints;
}

// 255 and -1 mark nothing stored, because 0 is a real value for both exceptional strength and the
// unspent points.
void CScreenCreateChar::ClearStoredRoll()
{
    std::fill(std::begin(m_nStoredAbilities), std::end(m_nStoredAbilities), uint8_t(255));
    m_nStoredExtraPoints = -1;
}

void CScreenCreateChar::OnAbilityReRollButtonClick()
{
    if (CGameSprite* sprite = Character()) {
        RollAbilities(sprite, 1);
        UpdateAbilitiesLua(sprite);
    }
}

void CScreenCreateChar::OnAbilityStoreButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    const CCreatureFileBaseStats& s = sprite->m_baseStats;
    // The order must match the outputs in GetStoredRoll, or a recall would put scores on the wrong
    // abilities.
    const uint8_t bytes[7] = {s.m_str, s.m_strExtra, s.m_dex, s.m_con, s.m_int, s.m_wis, s.m_cha};
    std::copy(std::begin(bytes), std::end(bytes), m_nStoredAbilities);
    m_nStoredExtraPoints = m_nExtraAbilityPoints;
    UpdateAbilitiesLua(sprite);
}

bool CScreenCreateChar::IsAbilityRecallButtonClickable() const { return !IsStoredRollEmpty(); }

void CScreenCreateChar::OnAbilityRecallButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr || IsStoredRollEmpty())
        return;
    CCreatureFileBaseStats& s = sprite->m_baseStats;
    // The creature's fields and the point pool are passed by reference, so the recall writes
    // straight into them. Restoring the pool with the scores brings back the total that was
    // stored.
    GetStoredRoll(s.m_str, s.m_strExtra, s.m_dex, s.m_con, s.m_int, s.m_wis, s.m_cha, m_nExtraAbilityPoints);
    UpdateAbilitiesLua(sprite);
}

// `ability` counts from 1. Each click moves one point between the score and the pool: 12 with an
// empty pool becomes 11 with one point on minus, and plus turns it back. A click at a limit, or
// plus with an empty pool, changes neither.
void CScreenCreateChar::OnAbilityPlusMinusButtonClick(int32_t ability, bool plus)
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr || ability < 1 || ability > 6)
        return;
    const int i = ability - 1;
    uint8_t& value = sprite->m_baseStats.*kAbilities[i].score;
    const uint8_t minimum = m_nAbilityMinimum[i], maximum = m_nAbilityMaximum[i];
    SetNumberToken("MINIMUM", minimum);
    SetNumberToken("MAXIMUM", maximum);
    if (!plus && minimum < value) {
        --value;
        ++m_nExtraAbilityPoints;
    } else if (plus && m_nExtraAbilityPoints > 0 && value < maximum) {
        ++value;
        --m_nExtraAbilityPoints;
    }
    if (lua_State* L = PellixGetLua(); CreateCharLuaPushTable(L)) {
        // Computed after the change, so the flags tell whether this click has brought the score to
        // a limit.
        lua_pushboolean(L, value == maximum);
        lua_setfield(L, -2, "abilityReachedMax");
        lua_pushboolean(L, value == minimum);
        lua_setfield(L, -2, "abilityReachedMin");
        lua_pop(L, 1);
    }
    UpdateAbilitiesLua(sprite);
}

void CScreenCreateChar::SetAbilityHelpInfo(int32_t ability)
{
    // A number outside 1 to 6 gives limits of 0 and 0, and the arrays are not indexed with it.
    const bool known = ability >= 1 && ability <= 6;
    const uint8_t minimum = known ? m_nAbilityMinimum[ability - 1] : 0;
    const uint8_t maximum = known ? m_nAbilityMaximum[ability - 1] : 0;
    if (minimum == m_nHelpMinimum && maximum == m_nHelpMaximum)
        return;
    m_nHelpMinimum = minimum;
    m_nHelpMaximum = maximum;
    SetNumberToken("MINIMUM", minimum);
    SetNumberToken("MAXIMUM", maximum);
}

// Needs the debug setting, the held control key and the abilities step together. It sets the
// scores directly, past the limits and the point pool, and strength then shows as "18/00".
void CScreenCreateChar::OnCheatyMcCheaterson()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr || GetPrivateProfileInt("Program Options", "Debug Mode", 0) == 0 || m_bCtrlKeyDown == 0
        || m_nCurrentStep != kStepAbilities)
        return;
    CCreatureFileBaseStats& s = sprite->m_baseStats;
    s.m_str = s.m_dex = s.m_con = s.m_int = s.m_wis = s.m_cha = 18;
    s.m_strExtra = 100;
    UpdateAbilitiesLua(sprite);
}

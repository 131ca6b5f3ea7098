// Weapon proficiency and thief skill points of a new class, kit or level:
// how many may be spent, what is chosen again, and the rows with their
// values and bounds that the proficiency and skills menus show from
// `chargen`.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/charscreens/CreateCharSkills.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Works out how many proficiency and thief skill points a character may spend, then spends or
// returns them one click at a time. The setup methods reset ratings where they are chosen anew and
// store the totals in the screen's counters, so they must run before the menus are used. A click
// changes the character and a counter together and then has UpdateProficienciesLua rebuild the
// rows in `chargen`. A character with two classes has an ordinary and a high rating for each
// proficiency, and GetProficiencyPair and GetProficiencyRoom decide which of them counts.
constexpr int32_t kProficiencyEffect = 233;
// Number of rows the setup methods clear; the menu loops go by the row count of the proficiency
// table instead.
constexpr int kProficiencyRows = 32;
// Rows below this are the base proficiencies no menu shows.
constexpr int kFirstShownRow = 8;
constexpr int kSkills = CRuleTables::kThiefSkillCount;
// First of five consecutive text numbers, one for each token below: DOTS3 gets 0xF003BF + 2 =
// 0xF003C1.
constexpr uint32_t kFirstDotsText = 0xF003BF;
constexpr const char* kDotsTokens[5] = {"DOTS1", "DOTS2", "DOTS3", "DOTS4", "DOTS5"};
// The index is the skill id given to GetThiefSkill and the `id` a menu row carries, so the order
// must match the enum below.
constexpr const char* kSkillNames[8] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                        "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS",  "STEALTH"};
enum Skill { kPickPockets, kOpenLocks, kFindTraps, kMoveSilently, kHideInShadows, kDetectIllusion, kSetTraps };

// Sets all three class levels alike. Slots gained are asked as the difference between two such
// copies, for example from level 0 to level 1, without touching the character.
CEffectiveStats AtLevels(const CEffectiveStats& stats, int level)
{
    CEffectiveStats copy = stats;
    copy.m_level1 = copy.m_level2 = copy.m_level3 = uint16_t(level);
    return copy;
}


// The ids are the seven skills of the enum; the result serves as an upper bound on the points
// handed out.
int RoomInAll(CGameSprite* sprite)
{
    return CreateCharSkillRoom(sprite, {0, 1, 2, 3, 4, 5, 6});
}

// Needs `chargen` on top of the stack and a table already stored under the key, and leaves the
// stack as it was. While the row is filled the stack holds `chargen`, the array and the row, so
// lua_rawseti finds the array at -2.
void PushRow(lua_State* L, const char* key, int number, std::initializer_list<std::pair<const char*, int32_t>> fields)
{
    lua_getfield(L, -1, key);
    lua_newtable(L);
    for (const auto& [name, value] : fields) {
        lua_pushnumber(L, lua_Number(value));
        lua_setfield(L, -2, name);
    }
    lua_rawseti(L, -2, number);
    lua_pop(L, 1);
}

} // namespace

void CScreenCreateChar::SetupClassPoints(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    if (g_pTarvonPellix != nullptr)
        for (uint32_t i = 0; i < 5; ++i)
            g_pTarvonPellix->m_stringTable.m_tokens.SetAt(kDotsTokens[i], GameFetchText(kFirstDotsText + i).GetString());
    const CAIObjectType& type = sprite->m_liveType;
    const uint8_t cls = type.m_class;
    // Both start as the character's own class, the value they keep if CurrentTypeClasses changes
    // nothing.
    uint8_t current = cls, first = cls;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    // A level review skips this block and keeps the ratings, since there new stars are added to
    // the old ones.
    if (m_nCurrentStep != kStepLevelReview) {
        // The ratings are chosen again; a ranger keeps two free stars.
        for (int row = 0; row < kProficiencyRows; ++row) {
            const int32_t id = rules.GetProficiencyStatId(row);
            // A dual-class change clears only the high ratings; the ordinary ones stay.
            if (m_nDualClass != 0)
                sprite->SetProficiencyHigh(id, 0, 0);
            else
                sprite->SetProficiency(id, 0, 0);
        }
        // These effects go before the refresh, so that the derived stats are rebuilt without them.
        sprite->m_timedEffectList.RemoveAllOfType(sprite, kProficiencyEffect, nullptr);
        sprite->m_bStatsChanged = 1;
        sprite->RefreshDerivedStats(1);
        if (m_nDualClass == 0 && (current == 18 || current == 12))
            sprite->SetProficiency(kRangerProficiency, 2, 1);
        else if (m_nDualClass != 0 && first == 12)
            sprite->SetProficiencyHigh(kRangerProficiency, 2, 1);
    }
    // This is a reference, so the refreshes below show through it, while the AtLevels results are
    // copies that stay fixed.
    const CEffectiveStats& stats = sprite->m_derivedStats;
    const CEffectiveStats none = AtLevels(stats, 0);
    int32_t points = rules.GetProficiencySlotsGained(type, none, AtLevels(stats, 1), 0);
    // With the new class above level 1, the slots of its first level are added, counted with only
    // that class raised from 0 to 1.
    if (m_nDualClass != 0 && stats.GetClassLevel(cls, m_nDualClass) > 1) {
        CEffectiveStats firstLevel = none;
        firstLevel.SetClassLevel(cls, m_nDualClass, 1);
        points += rules.GetProficiencySlotsGained(type, none, firstLevel, 0);
    }
    m_nProficiencyStarLimit = rules.GetMaxProficiencyPoints(stats.GetClassLevel(cls, current), current);
    // An import at full level counts all levels from 0 in one step and drops the sum so far.
    // Otherwise the levels after the first are added: 4 slots at level 1 and 2 more since then
    // give 6.
    if (m_nImportFlags != 0 && m_nImportKind == kImportAtFullLevel)
        points = rules.GetProficiencySlotsGained(type, none, stats, 0);
    else
        points += rules.GetProficiencySlotsGained(type, AtLevels(stats, 1), stats, 0);
    m_nExtraProficiencySlots = points;
    // The derived stats must be current before ThiefSkillPoints, which reads class levels from
    // them.
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);

    // This call also writes base skills for some classes, so it has to come before the minimums
    // are read.
    m_nExtraSkillPoints = ThiefSkillPoints(sprite);
    for (int i = 0; i < kSkills; ++i)
        m_nSkillMinimum[i] = sprite->GetThiefSkill(i, 1);
    if (g_pTarvonPellix != nullptr) {
        CString number;
        number.Format("%d", m_nExtraSkillPoints);
        g_pTarvonPellix->m_stringTable.m_tokens.SetAt("number", number.GetString());
    }
}

// Besides returning the points to spend, this sets base skills that a class gets from its level.
// The dual-class case is decided first, then characters below level 2, and only then the class.
// Character and game must exist; SetupClassPoints has checked both.
int32_t CScreenCreateChar::ThiefSkillPoints(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const CEffectiveStats& stats = sprite->m_derivedStats;
    const uint8_t cls = sprite->m_liveType.m_class;
    uint8_t current = cls, first = cls;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    const int32_t start = rules.GetThiefSkillStartPoints(sprite);
    const int32_t perLevel = rules.GetThiefSkillPointsPerLevel(sprite);
    const int thiefLevel = stats.GetThiefLevel(cls);
    if (m_nDualClass != 0 && stats.GetClassLevel(cls, m_nDualClass) >= 2) {
        // The skills are cleared first so that the room measured below is that of a character with
        // none chosen.
        for (int i = 0; i < kSkills; ++i)
            sprite->SetBaseThiefSkill(i, 0);
        const uint32_t kit = uint32_t(sprite->GetKit());
        const int each = kit == 0x80000 ? 20 : kit == 0x40000 ? 15 : 25;
        // Only the points from levels are capped by the room; the start points come on top. At
        // thief level 5 with 25 a level that is 125; with room for 100 and a start of 40 the
        // result is 140.
        return std::min(thiefLevel * each, RoomInAll(sprite)) + start;
    }
    if (stats.GetClassLevel(cls, m_nDualClass) < 2)
        return start;
    uint8_t value = 0;
    switch (cls) {
    case 4: case 9: case 10: case 13: case 15: {
        // Thief levels count only if thief is not the class that was left: current 4 with first 2
        // keeps them, current 2 with first 4 gives 0. With equal classes there was no change, and
        // having class 4 is enough.
        const bool keepsThief = sprite->m_liveType.HasClass(4) && (current == first || first != 4);
        if (!keepsThief || thiefLevel < 2)
            return 0;
        // The first level is covered by the start points, so only later levels add more: start 40,
        // 25 a level and level 3 give 90, or 60 if the skills have room for only 60.
        return std::min(RoomInAll(sprite), start + perLevel * (thiefLevel - 1));
    }
    case 5:
        // The skill is set from the rule table by level rather than bought with points.
        rules.GetBardPickPockets(stats.GetClassLevel(cls, 5), value);
        sprite->SetBaseThiefSkill(kPickPockets, value);
        sprite->SetBaseThiefSkill(kSetTraps, 100);
        return start + perLevel * (thiefLevel - 1) + start;
    case 12: case 18: {
        const int warriorLevel = stats.GetWarriorLevel(cls);
        // Both skills follow the warrior level; the second is looked up by skill name and level
        // number.
        rules.GetRangerMoveSilently(warriorLevel, value);
        sprite->SetBaseThiefSkill(kMoveSilently, value);
        sprite->SetBaseThiefSkill(kHideInShadows,
                                  std::atoi(rules.m_tabSkillRng.GetAt(kSkillNames[kHideInShadows],
                                                                      RuleKeys::Number(warriorLevel))));
        return start + perLevel * warriorLevel + start;
    }
    case 20:
        // Only three skills limit this class, and no start points are added: 10 a level at level 4
        // gives 30, if those three have the room.
        return std::min(CreateCharSkillRoom(sprite, {kFindTraps, kMoveSilently, kHideInShadows}), perLevel * (thiefLevel - 1));
    case 21: {
        const int priestLevel = stats.GetPriestLevel(cls);
        rules.GetShamanDetectIllusion(priestLevel, value);
        sprite->SetBaseThiefSkill(kDetectIllusion, value);
        return start + perLevel * priestLevel + start;
    }
    default:
        // Class numbers outside 1 to 21 get no points.
        return cls >= 1 && cls <= 21 ? start + perLevel * (thiefLevel - 1) + start : 0;
    }
}

void CScreenCreateChar::SetupDualClassPoints(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    // Only the high ratings are emptied for the class about to be added; the ordinary ratings of
    // the present class stay.
    for (int row = 0; row < kProficiencyRows; ++row)
        sprite->SetProficiencyHigh(rules.GetProficiencyStatId(row), 0, 1);
    // The class is in the low byte, so the mask is needed wherever this field is compared with a
    // class number.
    const uint8_t chosen = uint8_t(m_nChosenDualClass & 0xFF);
    // The new class begins at level 1, so the slots are those between levels 0 and 1 and the star
    // limit is that of level 1.
    m_nExtraProficiencySlots = rules.GetProficiencySlotsForLevels(chosen, 0, 1);
    m_nProficiencyStarLimit = rules.GetMaxProficiencyPoints(1, chosen);
    if (chosen == 12)
        sprite->SetProficiencyHigh(kRangerProficiency, 2, 1);
    // Skill points come only with class 4; for any other class the counter is set to 0, so nothing
    // is left from an earlier choice.
    m_nExtraSkillPoints = chosen == 4 ? rules.GetDefaultThiefSkillStartPoints(sprite) : 0;
}

// Gathers the classes and kit on which the limits depend, so that the menu, the click handler and
// the check for spendable points start from the same facts.
CScreenCreateChar::ProficiencyPair CScreenCreateChar::GetProficiencyPair(CGameSprite* sprite) const
{
    ProficiencyPair pair;
    const CAIObjectType& type = sprite->m_liveType;
    pair.cls = type.m_class;
    pair.current = pair.first = pair.cls;
    RuleClasses::CurrentTypeClasses(*sprite, pair.current, pair.first);
    pair.dualStep = m_nCurrentStep == kStepDualClassPoints;
    // At this step the chosen class is not taken from the character but from the screen's choice,
    // and it goes into `first`. hasFirst is therefore worked out afterwards.
    if (pair.dualStep)
        pair.first = uint8_t(m_nChosenDualClass & 0xFF);
    pair.hasFirst = type.HasClass(pair.first);
    pair.kit = sprite->GetKit();
    return pair;
}

// Gives the most stars allowed for a proficiency, the present rating, and whether a change belongs
// in the high rating.
void CScreenCreateChar::GetProficiencyRoom(CGameSprite* sprite, const ProficiencyPair& pair, int32_t stat,
                                           int32_t& allowed, int32_t& rating, bool& high) const
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    allowed = rules.GetMaxProficiency(pair.cls, pair.current, pair.first, 0, stat, pair.kit);
    rating = sprite->GetProficiency(stat);
    high = false;
    // With two classes the better allowance and the better rating count: an ordinary 2 and a high
    // 3 give 3. `high` stays false, so a plus click then writes 4 to the ordinary rating.
    if (pair.hasFirst && pair.current != pair.first) {
        allowed = std::max<int32_t>(allowed, rules.GetMaxProficiency(pair.cls, pair.current, pair.first, 1, stat, pair.kit));
        rating = std::max(rating, sprite->GetProficiencyHigh(stat));
    } else if (pair.dualStep) {
        // The two classes are passed in swapped order, so that the chosen class is asked about as
        // the current one.
        allowed = rules.GetMaxProficiency(pair.cls, pair.first, pair.current, 0, stat, pair.kit);
        rating = sprite->GetProficiencyHigh(stat);
        high = true;
    }
}

bool CScreenCreateChar::IsRangerProficiency(CGameSprite* sprite, int32_t stat) const
{
    const uint8_t cls = sprite->m_liveType.m_class;
    return stat == kRangerProficiency && (m_nDualClass == 12 || m_nDualClass == 18 || cls == 12 || cls == 18);
}

// A cleric's or druid's kit opens no row the plain class lacks.
bool CScreenCreateChar::IsOpenToPlainPriest(uint8_t current, uint8_t first, int32_t stat)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    // Classes 3 and 11 are tested without a kit. If either of the character's classes is one of
    // them and its plain form allows no star, the row is closed; other classes always pass.
    for (uint8_t priest : {uint8_t(3), uint8_t(11)})
        if ((current == priest || first == priest) && rules.GetMaxProficiency(priest, priest, priest, 0, stat, kNoKit) == 0)
            return false;
    return true;
}

void CScreenCreateChar::UpdateProficienciesLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || game == nullptr || L == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    GameLuaSetNumber("currentID", double(sprite->m_id));
    sprite->UpdateLuaCharacterTable();
    // `chargen` stays on top of the stack until the final lua_pop, and each PushRow below counts
    // on finding it there.
    if (!CreateCharLuaPushTable(L))
        return;
    lua_pushnumber(L, m_nExtraProficiencySlots);
    lua_setfield(L, -2, "extraProficiencySlots");
    // A fresh table removes the rows of the last update and gives PushRow the array it needs.
    lua_newtable(L);
    lua_setfield(L, -2, "proficiency");
    const ProficiencyPair pair = GetProficiencyPair(sprite);
    const uint8_t cls = pair.cls;
    int shown = 0;
    for (int row = kFirstShownRow; row < rules.m_tabWeapProf.GetRowCount(); ++row) {
        const int32_t id = rules.GetProficiencyStatId(row);
        // This value only decides whether the row is shown; the bound given to the menu is worked
        // out separately below.
        const int32_t allowed = pair.dualStep
                                    ? rules.GetMaxProficiency(cls, pair.first, pair.current, 0, id, pair.kit)
                                    : rules.GetMaxProficiency(cls, pair.current, pair.first, pair.hasFirst, id, pair.kit);
        if (allowed == 0 || !IsOpenToPlainPriest(pair.current, pair.first, id))
            continue;
        int32_t max = rules.GetMaxProficiency(cls, pair.current, pair.first, 0, id, pair.kit);
        int32_t value = sprite->GetProficiency(id);
        // The same choice as in GetProficiencyRoom, which decides on the clicks; a change to one
        // must be made in the other, or the menu shows bounds the buttons do not follow.
        if (pair.dualStep) {
            max = rules.GetMaxProficiency(cls, pair.first, pair.current, 0, id, pair.kit);
            value = sprite->GetProficiencyHigh(id);
        } else if (pair.current != pair.first && pair.hasFirst) {
            max = std::max<int32_t>(max, rules.GetMaxProficiency(cls, pair.current, pair.first, 1, id, pair.kit));
            value = std::max(value, sprite->GetProficiencyHigh(id));
        }
        int32_t min = 0;
        if (m_nCurrentStep == kStepLevelReview) {
            // Stars held before the level change are the lower bound, matching the refusal in
            // OnProficiencyPlusMinusButtonClick.
            min = RatingBeforeLevelChange(id);
        } else if (id == kRangerProficiency
                   && (m_nDualClass == 12 || m_nDualClass == 18 || cls == 12 || cls == 18 || pair.first == 12
                       || pair.first == 18)) {
            min = 2;
            // Raises only the number shown; the character's rating is not written here.
            value = std::max(value, 2);
        }
        // `shown` grows only for rows that pass, so the array has no holes; the script finds the
        // proficiency by `id`, not by position.
        PushRow(L, "proficiency", ++shown,
                {{"id", id}, {"name", rules.GetProficiencyNameStrref(id)},
                 {"desc", rules.GetProficiencyDescriptionStrref(id)}, {"value", value}, {"max", max}, {"min", min}});
    }
    lua_pushnumber(L, m_nExtraSkillPoints);
    lua_setfield(L, -2, "extraSkillPoints");
    lua_newtable(L);
    lua_setfield(L, -2, "thief_skill");
    shown = 0;
    // Runs over all eight names, one more than the enum has. A scale of 0 leaves the skill out.
    for (int i = 0; i < 8; ++i)
        if (rules.GetThiefSkillScale(sprite, kSkillNames[i], uint8_t(m_nChosenDualClass & 0xFF)) != 0)
            PushRow(L, "thief_skill", ++shown,
                    {{"id", i}, {"value", sprite->GetThiefSkill(i, 0)},
                     {"name", CGameSprite::GetThiefSkillNameStrref(i)},
                     {"description", CGameSprite::GetThiefSkillDescriptionStrref(i)}});
    // A number, not a boolean: 0 counts as true in Lua, so a script has to compare the value.
    lua_pushnumber(L, m_nCurrentStep == kStepLevelReview ? 1 : 0);
    lua_setfield(L, -2, "levelingUp");
    // Called before the pop, while `chargen` is still on the stack.
    if (m_nCurrentStep == kStepLevelReview)
        PushLevelReviewTexts(L, sprite);
    lua_pop(L, 1);
}

// Walks the rows the menu would show and stops at the first that can take a star. It gives 0 as
// well when points remain but each row is at its limit.
int32_t CScreenCreateChar::CanSpendProficiencyPoint()
{
    CGameSprite* sprite = Character();
    CVasGame* game = GameGetGame();
    if (m_nExtraProficiencySlots == 0 || sprite == nullptr || game == nullptr)
        return 0;
    const CRuleTables& rules = game->m_ruleTables;
    const ProficiencyPair pair = GetProficiencyPair(sprite);
    for (int row = kFirstShownRow; row < rules.m_tabWeapProf.GetRowCount(); ++row) {
        const int32_t id = rules.GetProficiencyStatId(row);
        const int32_t second = pair.dualStep
                                   ? rules.GetMaxProficiency(pair.cls, pair.first, pair.current, 0, id, pair.kit)
                                   : rules.GetMaxProficiency(pair.cls, pair.current, pair.first, pair.hasFirst, id, pair.kit);
        if (second == 0 || !IsOpenToPlainPriest(pair.current, pair.first, id))
            continue;
        int32_t allowed = 0, rating = 0;
        bool high = false;
        GetProficiencyRoom(sprite, pair, id, allowed, rating, high);
        // Both limits must leave room: the one for this proficiency and the general star limit for
        // the class and level.
        if (rating < allowed && rating < m_nProficiencyStarLimit)
            return 1;
    }
    return 0;
}

int32_t CScreenCreateChar::RatingBeforeLevelChange(int32_t stat) const
{
    CVasGame* game = GameGetGame();
    // Outside a level review there is no lower bound from earlier ratings, so callers can use the
    // result without checking the step.
    if (m_nCurrentStep != kStepLevelReview || game == nullptr)
        return 0;
    // The array is indexed by proficiency table row, so the stat is found by comparing row ids.
    // Its elements are pointer-sized and are turned back into numbers through intptr_t.
    for (int32_t row = 0; row < m_aOldProficiencies.GetSize(); ++row)
        if (game->m_ruleTables.GetProficiencyStatId(row) == stat)
            return int32_t(intptr_t(m_aOldProficiencies.GetAt(row)));
    return 0;
}

void CScreenCreateChar::OnProficiencyPlusMinusButtonClick(int32_t stat, bool plus)
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    const ProficiencyPair pair = GetProficiencyPair(sprite);
    int32_t allowed = 0, rating = 0;
    bool high = false;
    GetProficiencyRoom(sprite, pair, stat, allowed, rating, high);
    const bool ranger = IsRangerProficiency(sprite, stat);
    // Writes to the rating that GetProficiencyRoom picked, so plus and minus change the same one.
    const auto set = [&](int32_t value) {
        if (high)
            sprite->SetProficiencyHigh(stat, value, 1);
        else
            sprite->SetProficiency(stat, value, 1);
    };
    if (!plus) {
        // A ranger's two free stars stay, and a level change gives back no
        // star the character had before it.
        if ((ranger && rating < 3) || rating <= RatingBeforeLevelChange(stat))
            return;
        set(rating - 1);
        ++m_nExtraProficiencySlots;
    } else {
        // Without points the click is dropped silently; the help text below is only for a
        // proficiency at its limit.
        if (m_nExtraProficiencySlots <= 0)
            return;
        // The two free stars do not count towards the star limit: with a limit of 1, a ranger at 2
        // counts as 0 and may go to 3, where the count is 1 and the next click is refused.
        const int32_t counted = ranger ? rating - 2 : rating;
        if (rating >= allowed || counted >= m_nProficiencyStarLimit) {
            GameLuaSetNumber("chargenProficiencyHelpText", double(kProficiencyRefusedText));
            return;
        }
        set(rating + 1);
        --m_nExtraProficiencySlots;
    }
    // Rebuilds the rows so that the menu shows the new rating and the points left; a refused click
    // returns earlier and leaves them alone.
    UpdateProficienciesLua(sprite);
}

bool CScreenCreateChar::IsThiefSkillPlusMinusButtonClickable()
{
    CGameSprite* sprite = Character();
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return false;
    // The second test covers the dual-class step, where the points come from the chosen class
    // rather than from what the character earns per level.
    return game->m_ruleTables.GetThiefSkillPointsPerLevel(sprite) > 0 || (m_nChosenDualClass & 0xFF) == 4;
}

void CScreenCreateChar::OnThiefSkillPlusMinusButtonClick(int32_t skill, bool plus)
{
    CGameSprite* sprite = Character();
    // The skill number indexes m_nOldThiefSkills below, so it is checked before any use.
    if (sprite == nullptr || skill < 0 || skill >= kSkills)
        return;
    // The limits are tested mainly on `value`, but the clicks write `base`, so the two are read
    // separately.
    const int32_t value = sprite->GetThiefSkill(skill, 0), base = sprite->GetThiefSkill(skill, 1);
    const int32_t before = m_nOldThiefSkills[skill];
    if (!plus) {
        // -1 means there is no earlier value to keep. With 30 before the change, a value of 31 may
        // drop to 30 but no further, and a base of 0 cannot be lowered in any case.
        if (base <= 0 || (before != -1 && before >= value))
            return;
        sprite->SetBaseThiefSkill(skill, base - 1);
        ++m_nExtraSkillPoints;
    } else {
        // The maximum applies to `value`, not to the base that is raised, so a skill can be full
        // while its base is still lower.
        if (m_nExtraSkillPoints <= 0 || value >= kCreateCharMaxSkill)
            return;
        sprite->SetBaseThiefSkill(skill, base + 1);
        --m_nExtraSkillPoints;
    }
    UpdateProficienciesLua(sprite);
}

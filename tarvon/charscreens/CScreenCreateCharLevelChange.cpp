// A level change worked out on the creation screen: the creature's class
// levels raised to its experience and everything that follows from them
// (proficiency points, high-level abilities, saving throws, hit points,
// THAC0, spell slots, backstab, lay on hands, lore, thief skills), the
// state before kept for accepting or undoing it, one line per change; and
// the two review texts the proficiency step shows.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/charscreens/CreateCharSkills.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/CAbilityData.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// String references for the lines of the level change. They pass through GameFetchText, and
// LevelAddNumber puts the size of the change behind the text.
constexpr uint32_t kLevelChangeHeading = 0xF00449;
constexpr uint32_t kFirstClassRestoredText = 0xF00481;
constexpr uint32_t kProficiencyPointsText = 0xF00330;
constexpr uint32_t kThac0Text = 0xF004BE;
constexpr uint32_t kSorcererOrShamanSlotsText = 0xF0032B;
constexpr uint32_t kPriestSlotsText = 0xF0032E;
constexpr uint32_t kMageSlotsText = 0xF0032D;
constexpr uint32_t kSlotLevelText = 0xF00448;
constexpr uint32_t kBackstabText = 0xF0033B;
constexpr uint32_t kLayOnHandsText = 0xF0043C;
constexpr uint32_t kSkillPointsText = 0xF0032F;
constexpr uint32_t kHitPointsText = 0xF0032C;
constexpr uint32_t kLoreText = 0xF0044E;
// The review's texts.
constexpr uint32_t kReviewThac0 = 0xF004BB;
constexpr uint32_t kReviewAttacks = 0xF00469;
constexpr uint32_t kReviewLore = 0xF0044D;
constexpr uint32_t kReviewReputation = 0xF00483;
constexpr uint32_t kReviewSneakAttack = 0xF00325;
constexpr uint32_t kReviewCripplingStrike = 0xF003A6;
constexpr uint32_t kReviewBackstab = 0xF0033C;
constexpr uint32_t kReviewTurnUndead = 0xF004C8;
constexpr uint32_t kReviewLayOnHands = 0xF0043D;
constexpr uint32_t kReviewSavesHeading = 0xF004A0;
// Kit bits that take a paladin's lay on hands away.
constexpr uint32_t kNoLayOnHandsKits = 0x30;
constexpr int kLevelSkills = CRuleTables::kThiefSkillCount;
// The position in this array is the skill number passed to GetThiefSkill and SetBaseThiefSkill.
// The names are the keys looked up in the rule tables, so a changed order would scale one skill by
// another's value.
constexpr const char* kLevelSkillColumns[kLevelSkills] = {"PICK_POCKETS",  "OPEN_LOCKS",      "FIND_TRAPS",     "MOVE_SILENTLY",
                                                "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};
// Names for the same positions as in kLevelSkillColumns. The two lists must be kept in the same
// order.
enum LevelSkill { kLevelPickPockets, kLevelOpenLocks, kLevelFindTraps, kLevelMoveSilently, kLevelHideInShadows, kLevelDetectIllusion, kLevelSetTraps };

// The five saves: the rule tables' column, the base byte, the derived value,
// the level change's text and the review's text.
struct LevelSaveRow {
    const char* column;
    // Pointers to members let one loop handle the five saves: ComputeLevelChange reads and writes
    // the base byte through this one, and the review compares it with the derived value.
    uint8_t CCreatureFileBaseStats::*base;
    int16_t CEffectiveStatsBlock::*derived;
    uint32_t changeText, reviewText;
};
// The order of the rows is the order in which both the change lines and the review show the saves.
constexpr LevelSaveRow kLevelSaves[5] = {
    {"DEATH", &CCreatureFileBaseStats::m_saveDeath, &CEffectiveStatsBlock::m_saveDeath, 0xF003AC, 0xF0049C},
    {"WANDS", &CCreatureFileBaseStats::m_saveWand, &CEffectiveStatsBlock::m_saveWands, 0xF004D3, 0xF0049F},
    {"POLY", &CCreatureFileBaseStats::m_savePoly, &CEffectiveStatsBlock::m_savePolymorph, 0xF00473, 0xF0049D},
    {"BREATH", &CCreatureFileBaseStats::m_saveBreath, &CEffectiveStatsBlock::m_saveBreath, 0xF0035F, 0xF0049B},
    {"SPELL", &CCreatureFileBaseStats::m_saveSpell, &CEffectiveStatsBlock::m_saveSpell, 0xF004AE, 0xF0049E},
};

void LevelAddText(CStringList& lines, uint32_t strref)
{
    lines.AddTail(GameFetchText(strref));
}

// Appends one line of the form "text: number". The number is whatever the caller passes, mostly a
// difference, so a loss would appear with a minus sign.
void LevelAddNumber(CStringList& lines, uint32_t strref, int32_t number)
{
    CString line;
    line.Format("%s: %i", GameFetchText(strref).GetString(), int(number));
    lines.AddTail(line);
}

void LevelRefresh(CGameSprite* sprite)
{
    // The mark is set before the refresh, and callers that need current derived values must call
    // this after writing to the base stats.
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

// Stores a number under a token name in the string table. It must be set before the text that
// contains the token is fetched.
void LevelSetToken(const char* token, int32_t value)
{
    if (g_pTarvonPellix == nullptr)
        return;
    CString text;
    text.Format("%d", int(value));
    g_pTarvonPellix->m_stringTable.m_tokens.SetAt(token, text.GetString());
}

// Compares the three level fields, so a gain in any one class of a multi-class creature counts as
// a difference.
bool LevelSameLevels(const CEffectiveStats& a, const CEffectiveStats& b)
{
    return a.m_level1 == b.m_level1 && a.m_level2 == b.m_level2 && a.m_level3 == b.m_level3;
}

bool LevelHasAnyClass(const CAIObjectType& type, std::initializer_list<uint8_t> classes)
{
    for (uint8_t cls : classes)
        if (type.HasClass(cls))
            return true;
    return false;
}

int32_t LevelSlotCount(CGameSprite* sprite, uint16_t type, int level)
{
    // Type 0 is the priest book and type 1 the mage book. The level comes in counted from 1 and is
    // looked up from 0; a missing record counts as 0 slots.
    const CCreatureFileMemorizedSpellLevel* record = sprite->GetMemorizationLevel(type, uint16_t(level - 1));
    return record != nullptr ? record->m_nMemorizableSpells : 0;
}

} // namespace

void CScreenCreateChar::ReleaseOldLevelStats()
{
    // The base copy was allocated as an array of bytes and needs delete[], while the derived copy
    // is a single object. Setting both to null lets this run before each new calculation and again
    // on release.
    delete[] m_pOldBaseStats;
    m_pOldBaseStats = nullptr;
    delete m_pOldDerivedStats;
    m_pOldDerivedStats = nullptr;
}

// The new levels are worked out in a separate copy, raised, and compared with before. The results
// are written into the sprite at once, so the review shows real values, and the saved copies are
// what makes an undo possible. The base levels are written near the end, so until then the sprite
// itself still carries the old ones.
void CScreenCreateChar::ComputeLevelChange(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = sprite->m_liveType;
    CCreatureFileBaseStats& base = sprite->m_baseStats;
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, first = cls;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    const bool dualClassed = current != first;
    const int32_t kit = sprite->GetKit();

    // Marks the change as open. ContinueLevelChangeSpells or FinishLevelChangeSpells clears it
    // again.
    sprite->m_bLevelChanging = 1;
    delete m_pLevelChanges;
    m_pLevelChanges = new CStringList(10);
    // A reference into the list just created. The list must not be replaced before this method
    // ends, as the lines are added through it.
    CStringList& lines = *m_pLevelChanges;
    LevelAddText(lines, kLevelChangeHeading);
    lines.AddTail(CString());
    // The derived stats are brought up to date before they are copied, otherwise the saved state
    // could hold old values.
    LevelRefresh(sprite);

    // The state before, for accepting or undoing the change.
    ReleaseOldLevelStats();
    // A byte copy of the base stats, taken before anything below writes to them. UndoLevelChange
    // copies it back in the same way.
    m_pOldBaseStats = new uint8_t[sizeof(CCreatureFileBaseStats)];
    std::memcpy(m_pOldBaseStats, &base, sizeof(CCreatureFileBaseStats));
    m_pOldDerivedStats = new CEffectiveStats(sprite->m_derivedStats);
    for (int i = 0; i < kLevelSkills; ++i)
        m_nOldThiefSkills[i] = sprite->GetThiefSkill(i, 0);
    m_nOldConHitPoints = sprite->m_nConstitutionBonus;
    // A copy of its own, because the sprite's derived stats are refreshed and written to below
    // while the differences still need the values from before.
    const CEffectiveStats before = sprite->m_derivedStats;

    CEffectiveStats raised = sprite->m_derivedStats;
    rules.RaiseLevelsToXP(type, raised);
    // These two classes learn spells from a table. ContinueLevelChangeSpells reads this level
    // later, when the base stats already hold the new one.
    if (cls == 19 || cls == 21)
        m_nOldLevel = before.m_level1;

    // A second class passing the first gives the first class back: its
    // ratings merge into one each.
    m_nOldThiefSkills[7] = 0;
    // True only for the change that crosses the line. With a first class of level 7 and a second
    // going from 7 to 8, the test holds; at the next change the second class is already above 7
    // before it, so nothing is merged twice.
    if (dualClassed && raised.GetClassLevel(cls, current) > raised.GetClassLevel(cls, first)
        && before.GetClassLevel(cls, current) <= before.GetClassLevel(cls, first)) {
        sprite->MergeAllProficiencyRatings();
        // The entry behind the skill values serves as a flag for AcceptLevelChange, which gives
        // abilities a second time when it is set.
        m_nOldThiefSkills[7] = 1;
        m_bFirstClassRestored = 1;
        LevelAddText(lines, kFirstClassRestoredText);
        lines.AddTail(CString());
        LevelRefresh(sprite);
        // The merge changed the sprite, so the raised copy made earlier is out of date. It is
        // taken again from the refreshed stats and raised once more.
        raised = sprite->m_derivedStats;
        rules.RaiseLevelsToXP(type, raised);
    }
    m_nProficiencyStarLimit = rules.GetMaxProficiencyPoints(raised.GetClassLevel(cls, current), current);

    // The ratings before, and the stars still open to points.
    const bool hasFirst = dualClassed && type.HasClass(first);
    const int rows = rules.m_tabWeapProf.GetRowCount();
    m_aOldProficiencies.SetSize(rows);
    int32_t room = 0;
    for (int row = 0; row < rows; ++row) {
        const int32_t id = rules.GetProficiencyStatId(row);
        // A dual-classed creature can have a second rating from its first class. The higher of the
        // two is what gets saved, for example 2 when the ratings are 1 and 2.
        int32_t rating = sprite->GetProficiency(id);
        if (hasFirst)
            rating = std::max(rating, sprite->GetProficiencyHigh(id));
        // The rating is stored as a number inside a pointer-sized cell. UndoLevelChange casts it
        // back, and the cell must never be followed as an address.
        m_aOldProficiencies.SetAt(row, reinterpret_cast<void*>(intptr_t(rating)));
        // The first eight rows have their ratings saved but add nothing to the room for new
        // points.
        if (row < 8)
            continue;
        const int32_t stars = std::max<int32_t>(0, rules.GetMaxProficiency(cls, current, first, hasFirst, id, kit));
        // Adds the stars still free in this proficiency. A rating above the limit lowers the sum,
        // say by 1 for 3 stars where 2 are allowed, which is why the total is raised to at least 0
        // after the loop.
        if (stars > 0)
            room += stars - sprite->GetProficiency(id);
    }
    room = std::max(room, 0);
    // Points left over from before are added to those gained with the new levels.
    m_nExtraProficiencySlots =
        std::max(0, rules.GetProficiencySlotsGained(type, before, raised, 0) + m_nExtraProficiencySlots);

    uint8_t filter = 0;
    m_nHLAsToChoose = rules.GetLevelUpAbilityCount(type, before, raised, &filter);
    m_nHLALevel = filter;
    // Starts as done and is reset as soon as one ability can be taken. If points are due but no
    // row is available, the step stays done and cannot hold up the player.
    m_bHLAsDone = 1;
    if (m_nHLAsToChoose >= 1)
        if (CGameAbilityList* table = rules.GetHighLevelAbilities(sprite)) {
            // The list and its entries belong to this method. The loop runs to the end even after
            // an available row is found, because it also frees the entries; the flag test in front
            // merely saves further checks.
            for (int i = 0; i < table->GetSize(); ++i) {
                if (m_bHLAsDone != 0 && IsHLARowAvailable(sprite, *table->GetAt(i)))
                    m_bHLAsDone = 0;
                delete table->GetAt(i);
            }
            delete table;
        }

    // Points that no proficiency can take are dropped: with 2 points and room for 1 star, 1 point
    // remains. Without the cap a point could be left that cannot be spent.
    m_nExtraProficiencySlots = std::min(m_nExtraProficiencySlots, room);
    if (m_nExtraProficiencySlots > 0) {
        LevelAddNumber(lines, kProficiencyPointsText, m_nExtraProficiencySlots);
        lines.AddTail(CString());
    }

    const int32_t constitution = sprite->m_derivedStats.m_constitution;
    for (const LevelSaveRow& save : kLevelSaves) {
        const int32_t value = rules.GetSavingThrow(type, raised, constitution, save.column);
        // A lower saving throw is better, so the line shows old minus new: going from 14 to 12 is
        // shown as 2. The text is added before the base byte is overwritten, since it needs the
        // old value.
        if (value != base.*save.base)
            LevelAddNumber(lines, save.changeText, int32_t(base.*save.base) - value);
        base.*save.base = uint8_t(value);
    }
    lines.AddTail(CString());

    // The roll made for these very levels is taken again, so leaving and
    // entering the review shows one gain.
    int32_t hitPoints = 0;
    // A stored roll is negative when there is none. It is used again only if all three levels
    // match those being reached, and otherwise a new roll is made and kept with its levels.
    if (sprite->m_nHitPointRoll >= 0 && sprite->m_hitPointRollLevels[0] == raised.m_level1
        && sprite->m_hitPointRollLevels[1] == raised.m_level2 && sprite->m_hitPointRollLevels[2] == raised.m_level3) {
        hitPoints = sprite->m_nHitPointRoll;
    } else {
        // The roll is given its own copy, so before is sure to stay unchanged for the comparisons
        // that follow.
        CEffectiveStats from = before;
        hitPoints = rules.RollLevelHitPoints(type, from, raised, constitution);
        sprite->m_hitPointRollLevels[0] = uint8_t(raised.m_level1);
        sprite->m_hitPointRollLevels[1] = uint8_t(raised.m_level2);
        sprite->m_hitPointRollLevels[2] = uint8_t(raised.m_level3);
        sprite->m_nHitPointRoll = hitPoints;
    }
    // A creature that is not dual-classed gets at least 1 hit point for a gained level. A
    // dual-classed one may get 0, and without a change of level nothing is forced.
    if (!dualClassed && !LevelSameLevels(before, raised))
        hitPoints = std::max(hitPoints, 1);
    // Current and maximum hit points rise by the same amount, so a wounded creature stays wounded
    // by as much as before. TakeBaseHitPoints follows once both are set.
    base.m_hitPoints = int16_t(base.m_hitPoints + hitPoints);
    base.m_maxHitPoints = int16_t(base.m_maxHitPoints + hitPoints);
    TakeBaseHitPoints(sprite);

    // Lower is better, and the minimum keeps the value from getting worse. With a base of 15 and
    // 17 from the rules it stays 15 and no line is added.
    const int32_t thac0 = std::min<int32_t>(base.m_thac0, rules.GetTHAC0(type, raised));
    if (thac0 != base.m_thac0)
        LevelAddNumber(lines, kThac0Text, int32_t(base.m_thac0) - thac0);
    base.m_thac0 = int8_t(thac0);

    ComputeSlotChanges(sprite, raised, lines);

    const int32_t backstab = rules.GetBackstabMultiplier(type, raised, kit);
    // The line is for a multiplier above 1 that has changed, so a creature that cannot backstab
    // gets no line. The value itself is stored either way.
    if (backstab > 1 && backstab != sprite->m_derivedStats.m_backstabMultiplier)
        LevelAddNumber(lines, kBackstabText, backstab - sprite->m_derivedStats.m_backstabMultiplier);
    sprite->m_derivedStats.m_backstabMultiplier = int16_t(backstab);
    const int32_t layOnHands = CRuleTables::GetLayOnHandsAmount(type, raised);
    // Kits without lay on hands get no line, though the amount is still written.
    if (layOnHands != sprite->m_derivedStats.m_layOnHandsAmount && (uint32_t(kit) & kNoLayOnHandsKits) == 0)
        LevelAddNumber(lines, kLayOnHandsText, layOnHands - sprite->m_derivedStats.m_layOnHandsAmount);
    sprite->m_derivedStats.m_layOnHandsAmount = int16_t(layOnHands);
    // The base lore is written here, but its line has to wait until the refresh below, because it
    // compares the derived totals.
    base.m_skills[0] = rules.GetLoreFromLevels(type, raised);

    // This must come before the scaling loop. For some classes it also writes fixed base skills,
    // and the loop then scales those as well.
    m_nExtraSkillPoints = LevelChangeSkillPoints(sprite, before, raised);
    for (int i = 0; i < kLevelSkills; ++i) {
        const int32_t scale = rules.GetThiefSkillScale(sprite, kLevelSkillColumns[i], 0);
        // The scale is a percentage: a scale of 50 and a skill of 60 give 30. The cast cuts off
        // any fraction.
        sprite->SetBaseThiefSkill(i, int32_t(double(scale) / 100.0 * sprite->GetThiefSkill(i, 1)));
    }
    if (m_nExtraSkillPoints > 0)
        LevelAddNumber(lines, kSkillPointsText, m_nExtraSkillPoints);
    // The values after scaling become the lower limits for the skill step, so points already there
    // cannot be taken out and spent elsewhere.
    for (int i = 0; i < kLevelSkills; ++i)
        m_nSkillMinimum[i] = sprite->GetThiefSkill(i, 1);
    // The new levels go into the base stats now that the comparisons are done. The refresh that
    // follows derives hit points and lore from them.
    base.m_level[0] = uint8_t(raised.m_level1);
    base.m_level[1] = uint8_t(raised.m_level2);
    base.m_level[2] = uint8_t(raised.m_level3);

    LevelRefresh(sprite);
    // The difference is taken between derived maximums, so it can include more than the roll, such
    // as a bonus that grows with the level.
    LevelAddNumber(lines, kHitPointsText, sprite->m_derivedStats.m_maxHitPoints - before.m_maxHitPoints);
    if (sprite->m_derivedStats.m_lore != before.m_lore)
        LevelAddNumber(lines, kLoreText, sprite->m_derivedStats.m_lore - before.m_lore);

    game->UpdateButtonArrayForSelection();
    LevelRefresh(sprite);
    // Spell choices owed from an earlier change are dropped. FinishLevelChangeSpells fills the
    // array again if this change's choice is given up.
    std::memset(sprite->m_pendingSpellChoices, 0, sizeof sprite->m_pendingSpellChoices);
}

// Sets the memorization slots for the raised levels, keeps the old counts for an undo and adds a
// block of lines for each book that changed. It must run after the base copy is taken and before
// the levels are written.
void CScreenCreateChar::ComputeSlotChanges(CGameSprite* sprite, const CEffectiveStats& raised, CStringList& lines)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const CAIObjectType& type = sprite->m_liveType;
    const uint8_t cls = type.GetClass();
    // Priest levels 1 to 7 keep their old counts at 10 to 16, mage levels 1
    // to 9 at 1 to 9.
    const auto book = [&](bool mage, int levels, uint32_t heading) {
        // Indexed by spell level from 1, so entry 0 stays unused and ten entries cover mage levels
        // 1 to 9.
        int32_t gains[10] = {};
        bool changed = false;
        for (int level = 1; level <= levels; ++level) {
            int32_t bonus = 0;
            const int32_t count = mage ? rules.GetMaxWizardSpells(type, raised, sprite->GetKit(), level)
                                       : rules.GetMaxPriestSpells(type, raised, level, bonus);
            const int32_t old = LevelSlotCount(sprite, mage ? 1 : 0, level);
            // The old count has to be read and kept before the setter below replaces it.
            // GetOldSpellSlot reads it back with the same offsets.
            m_nOldSpellSlots[mage ? level : 9 + level] = old;
            if (count > 0 && count != old) {
                gains[level] = std::max(0, count - old);
                changed = true;
            }
            if (mage)
                sprite->SetMemorizationSlotsMage(uint16_t(level - 1), uint16_t(count));
            else
                sprite->SetMemorizationSlotsPriest(uint16_t(level - 1), uint16_t(count));
        }
        if (!changed)
            return;
        lines.AddTail(CString());
        LevelAddText(lines, heading);
        // The gains are printed in a second pass, because the heading must stand above them and is
        // wanted only if something changed. Going from 2 to 3 slots at level 1 gives one line with
        // 1.
        for (int level = 1; level <= levels; ++level)
            if (gains[level] > 0) {
                // The token is set first, so the text fetched by LevelAddNumber on the next line
                // can name this spell level.
                LevelSetToken("LEVEL", level);
                LevelAddNumber(lines, kSlotLevelText, gains[level]);
            }
    };
    // The two tests are independent, so a creature that passes both gets a priest block and then a
    // mage block.
    if (LevelHasAnyClass(type, {3, 11, 12, 6, 21}))
        book(false, 7, cls == 21 ? kSorcererOrShamanSlotsText : kPriestSlotsText);
    if (LevelHasAnyClass(type, {1, 19, 5}))
        book(true, 9, cls == 19 ? kSorcererOrShamanSlotsText : kMageSlotsText);
    lines.AddTail(CString());
}

// Returns the points for the skill step and, for some classes, also writes base skills that follow
// from the level alone. The sprite must still hold its old levels, with the new ones passed in as
// raised.
int32_t CScreenCreateChar::LevelChangeSkillPoints(CGameSprite* sprite, const CEffectiveStats& before,
                                                  const CEffectiveStats& raised)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const CAIObjectType& type = sprite->m_liveType;
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, first = cls;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    const int32_t start = rules.GetThiefSkillStartPoints(sprite);
    const int32_t perLevel = rules.GetThiefSkillPointsPerLevel(sprite);
    uint8_t value = 0;
    int32_t points = 0;
    switch (cls) {
    case 4: case 9: case 10: case 13: case 15: {
        // The class must include thief, and for a dual-classed creature thief must not be the
        // class left behind. With first class 4 and another current class the result is 0 points.
        const bool keepsThief = type.HasClass(4) && (current == first || first != 4);
        const int32_t gained = raised.GetThiefLevel(cls) - before.GetThiefLevel(cls);
        if (!keepsThief || gained == 0)
            return 0;
        // Unspent points are carried over, and the sum is capped by what the skills can still
        // take. With 5 left, 25 per level, one level gained and room for 20, the result is 20.
        points = std::min(m_nExtraSkillPoints + perLevel * gained, CreateCharSkillRoom(sprite, {0, 1, 2, 3, 4, 5, 6}));
        break;
    }
    case 5:
        rules.GetBardPickPockets(raised.m_level1, value);
        // This skill comes straight from the table for the new level and is not bought with
        // points. The caller's loop scales it afterwards.
        sprite->SetBaseThiefSkill(kLevelPickPockets, value);
        sprite->SetBaseThiefSkill(kLevelSetTraps, 100);
        points = start - perLevel * before.GetClassLevel(cls, 5);
        break;
    case 12: case 18: {
        const int32_t level = raised.GetWarriorLevel(cls);
        rules.GetRangerMoveSilently(level, value);
        sprite->SetBaseThiefSkill(kLevelMoveSilently, value);
        // The column is the skill's name and the row the new level, and atoi turns an unreadable
        // cell into 0.
        sprite->SetBaseThiefSkill(kLevelHideInShadows,
                                  std::atoi(rules.m_tabSkillRng.GetAt(kLevelSkillColumns[kLevelHideInShadows],
                                                                      RuleKeys::Number(level))));
        points = perLevel * (level - before.GetWarriorLevel(cls)) + start;
        break;
    }
    case 20:
        // Points for this class are capped by the room in three skills, as the others are not
        // counted.
        points = std::min(CreateCharSkillRoom(sprite, {kLevelFindTraps, kLevelMoveSilently, kLevelHideInShadows}),
                          perLevel * (raised.m_level1 - before.m_level1));
        break;
    case 21: {
        const int32_t level = raised.GetPriestLevel(cls);
        rules.GetShamanDetectIllusion(level, value);
        sprite->SetBaseThiefSkill(kLevelDetectIllusion, value);
        points = perLevel * (level - before.GetPriestLevel(cls)) + start;
        break;
    }
    default:
        points = cls >= 1 && cls <= 21 ? start - perLevel * before.m_level1 : 0;
        break;
    }
    // A negative count would keep the review's done button shut for good.
    return std::max(points, 0);
}

// Expects the table for the texts on top of the Lua stack and sets two fields in it, levelInfo and
// charInfo. If an argument or the game is missing, it returns with neither field set.
void CScreenCreateChar::PushLevelReviewTexts(lua_State* L, CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (L == nullptr || sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    CString levelInfo;
    // The lines are joined with a newline after each, and empty lines in the list become the gaps
    // between blocks. After the copies are released the list is null and levelInfo is an empty
    // string.
    if (m_pLevelChanges != nullptr)
        for (POSITION position = m_pLevelChanges->GetHeadPosition(); position;)
            levelInfo += m_pLevelChanges->GetNext(position) + "\n";
    lua_pushstring(L, levelInfo.GetString());
    lua_setfield(L, -2, "levelInfo");

    const CAIObjectType& type = sprite->m_liveType;
    const CEffectiveStats& stats = sprite->m_derivedStats;
    const CCreatureFileBaseStats& base = sprite->m_baseStats;
    const int32_t kit = sprite->GetKit();
    // The returned text opens charInfo. The call has to leave the caller's table on top of the
    // stack, because the last lua_setfield here still relies on it.
    CString info = PushLuaClassLevelInfo(L, *sprite) + "\n";
    CString line;
    // Appends one "text: number" line to info. It shares the line buffer with the code below, so
    // that buffer holds nothing worth keeping between lines.
    const auto numberLine = [&](uint32_t strref, int32_t value) {
        line.Format("%s: %d\n", GameFetchText(strref).GetString(), int(value));
        info += line;
    };
    numberLine(kReviewThac0, stats.m_thac0);
    CString attacks;
    // Values below 6 are whole attacks. From 6 on they stand for halves: 6 gives 6 * 2 - 11 = 1
    // and is shown as 1/2, 7 gives 3/2 and 10 gives 9/2.
    if (stats.m_attacks < 6)
        attacks.Format("%d", int(stats.m_attacks));
    else
        attacks.Format("%d/2", int(stats.m_attacks) * 2 - 11);
    line.Format("%s: %s\n", GameFetchText(kReviewAttacks).GetString(), attacks.GetString());
    info += line;
    numberLine(kReviewLore, stats.m_lore);
    // Reputation is kept in tenths, so 125 is shown as 12. The same whole number picks the word
    // from the rule table.
    const int32_t tenth = game->m_nReputation / 10;
    CString reputation;
    reputation.Format("%s (%d)", GameFetchText(uint32_t(rules.GetReputationEntry(tenth))).GetString(), int(tenth));
    line.Format("%s: %s\n", GameFetchText(kReviewReputation).GetString(), reputation.GetString());
    info += line;
    const bool sneakAttack = game->m_options.m_bAltThiefSneakAttack != 0;
    for (uint8_t sneaky : {uint8_t(4), uint8_t(12)}) {
        if (!type.HasClass(sneaky))
            continue;
        // A game option decides between two forms: a number of six-sided dice with the crippling
        // strike below it, or the backstab multiplier written as x3.
        if (sneakAttack) {
            line.Format("%s: %dd%d\n", GameFetchText(kReviewSneakAttack).GetString(),
                        int(rules.GetSneakAttackDice(type, stats, kit)), 6);
            info += line;
            numberLine(kReviewCripplingStrike, rules.GetCripplingStrike(type, stats, kit));
        } else {
            line.Format("%s: x%d\n", GameFetchText(kReviewBackstab).GetString(), int(stats.m_backstabMultiplier));
            info += line;
        }
    }
    if (type.GetClass() == 6) {
        numberLine(kReviewTurnUndead, stats.m_turnUndeadLevel);
        // The same kit bits that keep lay on hands out of the change lines keep it out of the
        // review.
        if ((uint32_t(kit) & kNoLayOnHandsKits) == 0)
            numberLine(kReviewLayOnHands, stats.m_layOnHandsAmount);
    }
    if (type.HasClass(3))
        numberLine(kReviewTurnUndead, stats.m_turnUndeadLevel);
    info += "\n" + GameFetchText(kReviewSavesHeading) + "\n";
    for (const LevelSaveRow& save : kLevelSaves) {
        const int32_t derived = stats.*save.derived, own = base.*save.base;
        // A save that effects have changed shows the difference in brackets. A derived 12 with a
        // base of 14 appears as 12 (-2), and equal values appear as one number.
        if (derived == own)
            line.Format("%s: %d\n", GameFetchText(save.reviewText).GetString(), int(derived));
        else
            line.Format("%s: %d (%+d)\n", GameFetchText(save.reviewText).GetString(), int(derived), int(derived - own));
        info += line;
    }
    info += "\n";
    lua_pushstring(L, info.GetString());
    lua_setfield(L, -2, "charInfo");
}

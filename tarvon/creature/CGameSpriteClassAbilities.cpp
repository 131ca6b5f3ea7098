// The abilities a creature's classes and kit grant level by level, read
// from the class ability tables; and the innate abilities that follow its
// classes and its alignment.

#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The level components a class reads its tables by.
enum Component : uint8_t { kMageLevel, kWarriorLevel, kPriestLevel, kThiefLevel };

// One ability table to read, and the level component whose gain decides how many of its columns
// are handed on.
struct TableStep {
    uint8_t tableClass;
    Component component;
};

// Only the first count entries are filled. The rest are zeroed and would pass for table 0 by mage
// level, so loops must stop at count.
struct ClassSteps {
    uint8_t count;
    TableStep steps[3];
};

// Indexed by class id; an id outside 1..21 reads the warrior's table.
const ClassSteps kClassSteps[22] = {
    {1, {{2, kWarriorLevel}}},                                             // 0: as any unlisted id
    {1, {{1, kMageLevel}}},                                                // 1
    {1, {{2, kWarriorLevel}}},                                             // 2
    {1, {{3, kPriestLevel}}},                                              // 3
    {1, {{4, kThiefLevel}}},                                               // 4
    {1, {{5, kThiefLevel}}},                                               // 5
    {1, {{6, kWarriorLevel}}},                                             // 6
    {2, {{1, kMageLevel}, {2, kWarriorLevel}}},                            // 7
    {2, {{3, kPriestLevel}, {2, kWarriorLevel}}},                          // 8
    {2, {{4, kThiefLevel}, {2, kWarriorLevel}}},                           // 9
    {3, {{1, kMageLevel}, {4, kThiefLevel}, {2, kWarriorLevel}}},          // 10
    {1, {{11, kPriestLevel}}},                                             // 11
    {1, {{12, kWarriorLevel}}},                                            // 12
    {2, {{1, kMageLevel}, {4, kThiefLevel}}},                              // 13
    {2, {{3, kPriestLevel}, {1, kMageLevel}}},                             // 14
    {2, {{3, kPriestLevel}, {4, kThiefLevel}}},                            // 15
    {2, {{11, kPriestLevel}, {2, kWarriorLevel}}},                         // 16
    {3, {{3, kPriestLevel}, {2, kWarriorLevel}, {1, kMageLevel}}},         // 17
    {2, {{3, kPriestLevel}, {12, kWarriorLevel}}},                         // 18
    {1, {{19, kMageLevel}}},                                               // 19
    {1, {{20, kThiefLevel}}},                                              // 20
    {1, {{21, kPriestLevel}}},                                             // 21
};

constexpr uint8_t kAbilitiesPaladin = 6;
constexpr uint8_t kAbilitiesDruid = 11;
constexpr uint8_t kAbilitiesRanger = 12;
constexpr uint8_t kAbilitiesMonk = 20;
constexpr uint32_t kInnateDisabled = 2;

// Warrior breaks out to the shared return at the end, which also gives a component outside the
// enum a defined result.
int32_t ComponentLevel(const CEffectiveStats& stats, uint8_t classId, Component component)
{
    switch (component) {
    case kMageLevel: return stats.GetMageLevel(classId);
    case kPriestLevel: return stats.GetPriestLevel(classId);
    case kThiefLevel: return stats.GetThiefLevel(classId);
    case kWarriorLevel: break;
    }
    return stats.GetWarriorLevel(classId);
}

const ClassSteps& StepsOf(uint8_t classId)
{
    return kClassSteps[classId < 22 ? classId : 0];
}

CResRef InnateName(const CCreatureFileMemorizedSpell& record)
{
    return CResRef(reinterpret_cast<const uint8_t*>(record.m_spellId));
}

bool Is(const CResRef& name, const char* text)
{
    return name == CResRef(text);
}

// The three alignment pairs: lesser and better, without and with the
// variant flag.
struct AlignmentPair {
    const char* lesser[2];
    const char* better[2];
};
// The third pair has the same names in both columns, so the variant flag changes nothing for it.
const AlignmentPair kAlignmentPairs[3] = {
    {{"SPIN101", "SPIN200"}, {"SPIN104", "SPIN202"}},
    {{"SPIN102", "SPIN201"}, {"SPIN105", "SPIN203"}},
    {{"SPIN103", "SPIN103"}, {"SPIN106", "SPIN106"}},
};

// Both variants of a name count toward the same pair: SPIN101 and SPIN202 each give 0. Any other
// name gives -1.
int PairOf(const CResRef& name)
{
    for (int pair = 0; pair < 3; ++pair)
        for (int variant = 0; variant < 2; ++variant)
            if (Is(name, kAlignmentPairs[pair].lesser[variant]) || Is(name, kAlignmentPairs[pair].better[variant]))
                return pair;
    return -1;
}

// The chance in a hundred that a missing copy is the better variant.
int32_t BetterChance(uint8_t alignment)
{
    // Rolls run from 0 to 99 and must be below the chance, so 0 always yields the lesser ability
    // and 100 always the better one.
    switch (alignment) {
    case 0x11: return 0;
    case 0x13: return 80;
    case 0x21: return 10;
    case 0x23: return 90;
    case 0x31: return 20;
    case 0x33: return 100;
    default: return 50;
    }
}

} // namespace

// The fallen tests look at the table being read, not at the creature's own class. Class 18 reads
// table 12 as its second step, so the ranger flag counts there too. The result is null when there
// is no game.
const C2DATable* CGameSprite::GetClassAbilityTableOf(uint8_t tableClass) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    CRuleTables& rules = game->m_ruleTables;
    // A fallen paladin or ranger reads the fallen table, whatever its kit.
    if (tableClass == kAbilitiesPaladin && (m_creatureFlags & kFlagFallenPaladin))
        return &rules.m_tabCLABPA05;
    if (tableClass == kAbilitiesRanger && (m_creatureFlags & kFlagFallenRanger))
        return &rules.m_tabCLABRN05;
    return rules.GetClassAbilityTable(tableClass, GetKit());
}

// Adding and removing share this walk, so both read a table in the same way. With levels at -1 it
// starts from the first column; otherwise it takes the last levels columns up to the current
// level. At level 9 with levels 2, first is 7 and last is 9, so columns 7 and 8 are read, which
// belong to levels 8 and 9.
void CGameSprite::WalkClassAbilities(uint8_t tableClass, int32_t levels, bool bRemove, int32_t bFeedback)
{
    const C2DATable* table = GetClassAbilityTableOf(tableClass);
    if (table != nullptr) {
        const CAIObjectType& type = GetAIType();
        const int32_t level = type.HasClass(tableClass) ? GetActiveStats().GetClassLevel(type.GetClass(), tableClass) : 0;
        // A creature whose current type lacks the class has level 0 while its
        // component may still have gained: columns before the first are not
        // read.
        const int32_t first = std::max(0, levels == -1 ? 0 : level - levels);
        // Levels beyond the table's width grant nothing. At level 25 with 3 levels gained and 20
        // columns, first is 22 and last is 20, so the loop does not run.
        const int32_t last = std::min<int32_t>(level, table->GetColumnCount());
        for (int32_t column = first; column < last; ++column) {
            for (int32_t row = 0; row < table->GetRowCount(); ++row) {
                const CString& cell = table->GetAtPosition(column, row);
                if (cell == table->GetDefault() || cell.GetLength() < 3)
                    continue;
                // The first three characters choose the treatment and the rest is the resource:
                // GA_SPIN107 learns SPIN107. A cell with another prefix is passed over.
                const CString prefix = cell.Left(3);
                const CResRef name(cell.Mid(3));
                if (prefix == "AP_") {
                    if (bRemove) {
                        // An applied ability is undone through the effects that carry its name as
                        // their source, so both effect lists have to be searched.
                        m_timedEffectList.RemoveBySourceRes(this, nullptr, name);
                        m_equipedEffectList.RemoveBySourceRes(this, nullptr, name);
                    } else {
                        // The creature is the target of its own ability, and bFeedback has no part
                        // in this branch.
                        FireSpellAtObject(name, this);
                    }
                } else if (prefix == "GA_") {
                    if (bRemove)
                        RemoveKnownSpell(name);
                    else
                        AddKnownSpell(name, bFeedback);
                }
            }
        }
    }
    // A monk's fist follows its level.
    if (GetAIType().GetClass() == kAbilitiesMonk)
        SetClassFist();
}

// The count is passed on unchanged, so -1 here applies every column up to the current level. The
// feedback value matters only for GA_ cells.
void CGameSprite::AddClassAbilitiesOfTable(uint8_t tableClass, int32_t levels, int32_t bFeedback)
{
    WalkClassAbilities(tableClass, levels, false, bFeedback);
}

// Feedback is 0 because the removing branches never read it.
void CGameSprite::RemoveClassAbilitiesOfTable(uint8_t tableClass, int32_t levels)
{
    WalkClassAbilities(tableClass, levels, true, 0);
}

// The older statistics hold the levels before the gain, and m_derivedStats must already hold the
// new ones. For class 7 going from mage 4 and warrior 4 to mage 5 and warrior 4, the gains are 1
// and 0, so only table 1 is walked, for one level.
void CGameSprite::AddClassAbilities(const CEffectiveStats& older, int32_t flag)
{
    const uint8_t classId = m_startType.GetClass();
    const ClassSteps& steps = StepsOf(classId);
    for (int i = 0; i < steps.count; ++i) {
        const TableStep& step = steps.steps[i];
        const int32_t gained =
            ComponentLevel(m_derivedStats, classId, step.component) - ComponentLevel(older, classId, step.component);
        // -1 would mean every level: only real gains are handed on.
        if (gained > 0)
            AddClassAbilitiesOfTable(step.tableClass, gained, flag);
    }
}

// Call this while the higher levels are still in force, with the lower ones in older. The walk
// counts its columns back from the active level, so lowering that level first would make it remove
// the wrong columns.
void CGameSprite::RemoveClassAbilities(const CEffectiveStats& older)
{
    const uint8_t classId = m_startType.GetClass();
    const ClassSteps& steps = StepsOf(classId);
    for (int i = 0; i < steps.count; ++i) {
        const TableStep& step = steps.steps[i];
        const int32_t gained =
            ComponentLevel(m_derivedStats, classId, step.component) - ComponentLevel(older, classId, step.component);
        // The guard matters as much here as when adding: a difference of -1 would strip the
        // abilities of every level.
        if (gained > 0)
            RemoveClassAbilitiesOfTable(step.tableClass, gained);
    }
}

// Records are only flagged, never taken out, so an ability works again once the class is back. An
// innate not named here counts as usable and has its disabled bit cleared too, so a bit set
// elsewhere does not survive this call.
void CGameSprite::UpdateClassInnates()
{
    const CAIObjectType& type = GetAIType();
    for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos;) {
        CCreatureFileMemorizedSpell* record = m_memorizedSpellsInnate.GetNext(pos);
        const CResRef name = InnateName(*record);
        bool usable = true;
        if (Is(name, "SPIN107") || Is(name, "SPIN110") || Is(name, "SPIN111"))
            usable = type.HasClass(kAbilitiesDruid);
        else if (Is(name, "SPIN108"))
            usable = type.HasClass(kAbilitiesRanger);
        else if (Is(name, "SPIN109"))
            usable = type.HasClass(kAbilitiesPaladin);
        if (usable)
            record->m_flags &= ~kInnateDisabled;
        else
            record->m_flags |= kInnateDisabled;
    }
}

// Afterwards each pair holds two copies. Names are collected before the list is emptied, since
// they are read from the very records that go.
void CGameSprite::ResetAlignmentInnates(int32_t bVariant)
{
    // What stays: two of each pair at most, the class-granted ("..CL..")
    // abilities and the two kept priest abilities.
    std::vector<CResRef> kept;
    int counts[3] = {};
    for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos;) {
        const CResRef name = InnateName(*m_memorizedSpellsInnate.GetNext(pos));
        const int pair = PairOf(name);
        if (pair >= 0) {
            // The first two copies in list order stay, lesser or better alike, and a third is
            // dropped.
            if (counts[pair] < 2) {
                ++counts[pair];
                kept.push_back(name);
            }
            // A pair name has been settled at this point and must not reach the tests below, which
            // could keep a surplus copy.
            continue;
        }
        const char* text = name.GetResRef();
        // The first two characters are tested for the terminator before the third is read, so a
        // shorter name is never read past its end.
        if ((text[0] != '\0' && text[1] != '\0' && text[2] == 'C' && text[3] == 'L') || Is(name, "SPPR731") || Is(name, "SPPR732"))
            kept.push_back(name);
    }
    // Everything innate goes, and what stays is learned again in order.
    RemoveAllKnownSpellsInnate();
    for (const CResRef& name : kept)
        AddKnownSpell(name, 1);
    // This exit must come after the relearning loop: the list has just been emptied, and a
    // creature with full pairs still needs its kept abilities back.
    if (counts[0] == 2 && counts[1] == 2 && counts[2] == 2)
        return;
    // The missing copies, the alignment weighing the better variant.
    const int32_t chance = BetterChance(GetAIType().m_alignment);
    // The flag steers only the copies added now. Kept abilities stay in the variant they had.
    const int variant = bVariant ? 1 : 0;
    for (int pair = 0; pair < 3; ++pair) {
        // Each missing copy gets its own roll, so a pair with none kept may end up with one lesser
        // and one better ability.
        for (int copy = counts[pair]; copy < 2; ++copy) {
            // Scales a 15-bit random number to 0 through 99: 16384 gives 50, and the highest,
            // 32767, gives 99.
            const int32_t roll = ((PellixRand() & 0x7FFF) * 100) >> 15;
            const char* name =
                roll < chance ? kAlignmentPairs[pair].better[variant] : kAlignmentPairs[pair].lesser[variant];
            AddKnownSpell(CResRef(name), 1);
        }
    }
}

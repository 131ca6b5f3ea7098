// Hit points from levels and constitution, the constitution value that
// delays fatigue, and a new character's starting gold.

#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>

using namespace RuleClasses;

namespace {

// A hit die written with 0 sides is a d8.
constexpr int32_t kDefaultHitDieSides = 8;
// Dice counts come from tables: a damaged cell must not turn one roll into
// billions of draws.
constexpr int32_t kMaxDice = 10000;

const CGameOptions* Options()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? &game->m_options : nullptr;
}

// Without a game this is 0, which RollHitDice treats as a normal roll, since only a negative value
// forces full dice.
int32_t DifficultyMultiplier()
{
    const CGameOptions* options = Options();
    if (options == nullptr)
        return 0;
    return GameInSession() ? options->m_nMPDifficultyMultiplier : options->m_nDifficultyMultiplier;
}

bool MaximumHitPoints()
{
    const CGameOptions* options = Options();
    return options != nullptr && options->m_bMaximumHP != 0;
}

// Fighter, paladin and ranger count, and so do the multi-classes that contain a fighter or a
// ranger. The answer picks the constitution bonus column.
bool IsWarriorClass(uint8_t nClass)
{
    switch (nClass) {
    case 2: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18: return true;
    default: return false;
    }
}

// Levels whose constitution bonus counts, by component class.
int32_t ComponentCap(uint8_t nComponent)
{
    return nComponent == kMage || nComponent == kThief || nComponent == kBard || nComponent == kSorcerer ? 10 : 9;
}

// The same for a class id as a whole.
int32_t ClassCap(uint8_t nClass)
{
    return nClass == 1 || nClass == 4 || nClass == 5 || nClass == 13 || nClass == 19 ? 10 : 9;
}

// The row is found by its label, not its position: level 5 reads the row labelled "5".
int32_t Cell(const C2DATable& table, const char* column, int32_t row)
{
    CString label;
    label.Format("%d", row);
    return std::atoi(table.GetAt(column, label));
}

} // namespace

int32_t CRuleTables::RollHitDice(int32_t nSides, int32_t nDice, int32_t nLevel, int32_t nMinRoll, int32_t nModifier)
{
    if (nSides == 0)
        nSides = kDefaultHitDieSides;
    // The modifier is an alternative to dice, not an addition: it counts only for a level that
    // rolls none.
    if (nDice == 0)
        return nModifier;
    // First level and a negative difficulty multiplier give full dice: 2 dice of 10 sides make 20.
    // The product is formed in 64 bits so that large table values do not overflow while
    // multiplying.
    if (nLevel < 2 || DifficultyMultiplier() < 0)
        return int32_t(int64_t(nDice) * nSides);
    int32_t total = 0;
    for (int32_t i = 0; i < std::min(nDice, kMaxDice); ++i) {
        // Each die is drawn twice and the better draw kept, then raised to the minimum roll. With
        // 8 sides, draws of 2 and 5 give 6, and a minimum of 7 makes it 7.
        const int32_t a = PellixRand() % nSides;
        const int32_t b = PellixRand() % nSides;
        total += std::max(std::max(a, b) + 1, nMinRoll);
    }
    return total;
}

int32_t CRuleTables::RollHitPointsForLevels(const C2DATable& table, int32_t nStartLevel, int32_t nEndLevel,
                                            int32_t nMinRoll, int32_t nDivisor)
{
    const bool maximum = MaximumHitPoints();
    int32_t total = 0;
    // The start level itself is not rolled again: going from 3 to 5 reads rows 4 and 5. An end
    // level not above the start adds nothing.
    for (int32_t level = nStartLevel + 1; level <= nEndLevel; ++level) {
        const int32_t sides = Cell(table, RuleKeys::SIDES, level);
        const int32_t rolls = Cell(table, RuleKeys::ROLLS, level);
        const int32_t modifier = Cell(table, RuleKeys::MODIFIER, level);
        int32_t value = 0;
        if (maximum)
            value = rolls == 0 ? modifier : int32_t(int64_t(rolls) * sides);
        else
            value = RollHitDice(sides, rolls, level, nMinRoll, modifier);
        // Each level adds at least 1, even after division: 2 points shared by 3 classes would
        // otherwise be 0. A divisor of 0 takes the same floor instead of dividing.
        total += std::max(1, nDivisor == 0 ? 0 : value / nDivisor);
    }
    return total;
}

int32_t CRuleTables::RollClassHitPoints(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& oldStats,
                                        const CEffectiveStats& newStats, int32_t nMinRoll, int32_t nDivisor,
                                        int bUseKit) const
{
    const int32_t oldLevel = oldStats.GetClassLevel(nClass, nComponent);
    const int32_t newLevel = newStats.GetClassLevel(nClass, nComponent);
    // With bUseKit the whole class and its kit choose the table, which RollLevelHitPoints asks for
    // single classes only. Otherwise the component's plain class chooses it.
    const CString key =
        bUseKit ? GetClassString(nClass, int32_t(newStats.m_kit)) : GetClassString(nComponent, kKitListBit);
    C2DATable table;
    table.Load(CResRef(m_tabHPCLASS.GetAt("TABLE", key)));
    return RollHitPointsForLevels(table, oldLevel, newLevel, nMinRoll, nDivisor);
}

int32_t CRuleTables::RollLevelHitPoints(const CAIObjectType& type, CEffectiveStats& oldStats,
                                        const CEffectiveStats& newStats, int32_t nConstitution) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    // Only minRoll is used below. The same call also fills bonus, but the constitution bonus is
    // counted by GetConHitPointTotal.
    int32_t bonus = 0, minRoll = 0;
    if (current != cls) {
        GetConHitPointBonus(current, nConstitution, bonus, minRoll);
        const uint16_t e = oldStats.GetClassLevel(cls, current);
        const int32_t f = newStats.GetClassLevel(cls, current);
        const int32_t g = oldStats.GetClassLevel(cls, former);
        // A dual class earns no hit points until it has passed its former level. With a former
        // level of 7, going from 5 to 6 gives 0, and going from 6 to 9 rolls levels 8 and 9.
        if (f < g)
            return 0;
        if (e >= g)
            return RollClassHitPoints(cls, current, oldStats, newStats, minRoll, 1, 0);
        // Only the levels above the former class's level count. The level
        // counters are 16-bit while a class level reads as one byte, so the
        // whole counters are kept and put back, not the byte read.
        const uint16_t kept[3] = {oldStats.m_level1, oldStats.m_level2, oldStats.m_level3};
        // oldStats belongs to the caller, so this raise of its level must be undone before
        // returning.
        oldStats.SetClassLevel(cls, current, uint16_t(g));
        const int32_t result = RollClassHitPoints(cls, current, oldStats, newStats, minRoll, 1, 0);
        oldStats.m_level1 = kept[0];
        oldStats.m_level2 = kept[1];
        oldStats.m_level3 = kept[2];
        return result;
    }
    GetConHitPointBonus(cls, nConstitution, bonus, minRoll);
    const bool newCharacter = oldStats.m_level1 == 0 && oldStats.m_level2 == 0 && oldStats.m_level3 == 0;
    uint8_t components[3];
    int count = 0;
    bool useKit = false;
    if (cls < 1 || cls > 21) {
        components[count++] = kFighter;
    } else if (IsMultiClass(cls)) {
        count = GetComponentClasses(cls, components);
    } else {
        components[count++] = cls;
        useKit = true;
    }
    // A new character's components are rolled undivided and averaged at the end, while a level-up
    // divides each level as it is rolled. Two components rolling 10 and 4 give 14 / 2 = 7 at
    // creation; a later roll of 10 adds 5.
    const int32_t divisor = newCharacter ? 1 : count;
    int32_t total = 0;
    for (int i = 0; i < count; ++i)
        total += RollClassHitPoints(cls, components[i], oldStats, newStats, minRoll, divisor, useKit);
    return newCharacter ? total / count : total;
}

void CRuleTables::GetConHitPointBonus(uint8_t nClass, int32_t nConstitution, int32_t& nBonus, int32_t& nMinRoll) const
{
    nBonus = Cell(m_tabHPCONBon, IsWarriorClass(nClass) ? RuleKeys::WARRIOR : RuleKeys::OTHER, nConstitution);
    nMinRoll = Cell(m_tabHPCONBon, RuleKeys::MIN_ROLL, nConstitution);
}

int32_t CRuleTables::GetConHitPointTotal(const CAIObjectType& type, const CEffectiveStats& stats,
                                         int32_t nConstitution) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    int32_t bonus = 0, minRoll = 0;
    if (current != cls) {
        const int32_t formerCap = ComponentCap(former);
        const int32_t formerLevel = stats.GetClassLevel(cls, former);
        GetConHitPointBonus(former, nConstitution, bonus, minRoll);
        int32_t result = bonus * std::min(formerLevel, formerCap);
        // The current class adds to the bonus only when HasClass grants the former class and the
        // former level is below its cap. Former level 5 and current level 8 then add 3 levels at
        // the current class's bonus.
        if (formerLevel >= formerCap || !type.HasClass(former))
            return result;
        GetConHitPointBonus(current, nConstitution, bonus, minRoll);
        const int32_t currentLevel = std::min<int32_t>(stats.GetClassLevel(cls, current), ComponentCap(current));
        return result + (currentLevel - formerLevel) * bonus;
    }
    if (cls < 1 || cls > 21)
        return 0;
    uint8_t components[3];
    int count = IsMultiClass(cls) ? GetComponentClasses(cls, components) : 0;
    if (count == 0)
        components[count++] = cls;
    int32_t levels = 0;
    for (int i = 0; i < count; ++i)
        levels += stats.GetClassLevel(cls, components[i]);
    GetConHitPointBonus(cls, nConstitution, bonus, minRoll);
    // The cap applies to the summed levels, and dividing last keeps half points until the end:
    // class 7 at levels 6 and 7 with a bonus of 2 gives 2 * min(13, 18) / 2 = 13.
    return bonus * std::min(levels, count * ClassCap(cls)) / count;
}

int32_t CRuleTables::GetConFatigueValue(int32_t nConstitution) const
{
    // Row position constitution - 1; a score of 0 reads the default value.
    return std::atoi(m_tabHPCONBon.GetAtPosition(4, nConstitution == 0 ? -1 : nConstitution - 1));
}

int32_t CRuleTables::RollStartingGold(CGameSprite* pCreature) const
{
    const CString key = GetClassString(pCreature->GetAIType().GetClass(), kKitListBit);
    const int32_t sides = std::atoi(m_tabStrtGold.GetAt(RuleKeys::SIDES, key));
    const int32_t rolls = std::atoi(m_tabStrtGold.GetAt(RuleKeys::ROLLS, key));
    const int32_t modifier = std::atoi(m_tabStrtGold.GetAt(RuleKeys::MODIFIER, key));
    const int32_t multiplier = std::atoi(m_tabStrtGold.GetAt(RuleKeys::MULTIPLIER, key));
    if (rolls <= 0)
        return 0;
    // The modifier is added to each die, not once: with modifier 1 and multiplier 10, dice of 2, 3
    // and 4 make 3 + 4 + 5 = 12, so 120 gold.
    int64_t sum = 0;
    for (int32_t i = 0; i < std::min(rolls, kMaxDice); ++i) {
        // A die without sides counts 1 rather than dividing by zero.
        sum += (sides > 0 ? PellixRand() % sides + 1 : 1) + modifier;
    }
    return int32_t(sum * multiplier);
}

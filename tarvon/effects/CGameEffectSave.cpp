// Whether the target shrugs an effect off (poison protection, magic
// resistance, area-hit exclusions, evasion and the saving throw with its
// bonuses), the lines that tell the player so, and the effect's own line
// when it takes hold.

#include "tarvon/effects/CGameEffect.h"

#include "pellix/base/CString.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CRuleTables.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t kOpcodePoison = 25;
constexpr int32_t kOpcodePortraitIcon = 142;
constexpr int32_t kIconPoisoned = 6;
constexpr int32_t kOpcodeEvasion = 322;
constexpr uint32_t kSaveIgnoresMirrorImages = 0x1000000;
constexpr uint32_t kSaveKinds = 0x1F;
constexpr uint32_t kSaveNotAimedAt = 0x400;
constexpr uint32_t kSaveNotAroundAim = 0x800;
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStateImprovedInvisibility = 0x400000;
constexpr uint32_t kResistedStrref = 0xF00519;
constexpr int32_t kTextLong = 0x1;
constexpr int32_t kTextShort = 0x8;
// Feedback lines play their text's sound.
constexpr uint8_t kPlayTextSound = 1;
// Top bit of a roll byte, set once that roll's line has been claimed. The roll itself sits in the
// low seven bits, so every read masks with 0x7F.
constexpr uint8_t kShownMark = 0x80;
constexpr uint8_t kEvilSideEA = 30;
constexpr int kSchoolCount = 12;

// The categories in the order they are examined, each with its bit of the
// saving-throw type, its roll byte and its line.
struct SaveCategory {
    uint32_t bit;
    // Index into the caller's saveRolls and, through SaveValue, into the creature's statistics;
    // the two must keep the same numbering.
    int roll;
    uint32_t strref;
};
// Order decides ties: a later category replaces an earlier one only when its value is strictly
// lower than the target already chosen.
constexpr SaveCategory kCategories[] = {
    {0x4, 0, 0xF00517},  // death
    {0x8, 1, 0xF0051B},  // wands
    {0x10, 2, 0xF00518}, // polymorph
    {0x2, 3, 0xF00516},  // breath
    {0x1, 4, 0xF0051A},  // spell
};

int32_t SaveValue(const CEffectiveStats& stats, int roll)
{
    switch (roll) {
    case 0: return stats.m_saveDeath;
    case 1: return stats.m_saveWands;
    case 2: return stats.m_savePolymorph;
    case 3: return stats.m_saveBreath;
    default: return stats.m_saveSpell;
    }
}

// Without a game the level is 0, which has no text bit set, so nothing is shown.
int32_t TextLevel()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetOptions()->m_nEffectTextLevel : 0;
}

bool HoldsOpcode(const CGameEffectList& list, int32_t opcode)
{
    for (POSITION position = list.GetHeadPosition(); position;)
        if (static_cast<const CGameEffect*>(list.GetNext(position))->m_effectId == opcode)
            return true;
    return false;
}

} // namespace

// Returns 1 when the effect takes hold and 0 when the target shrugs it off; PassesTargetChecks
// refuses the effect on 0. saveRolls must hold at least five bytes. The marks are written back
// into the caller's bytes, so effects offered with the same rolls don't repeat a line.
int32_t CGameEffect::CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll)
{
    if (target == nullptr || saveRolls == nullptr || resistRoll == nullptr)
        return 0;
    const CEffectiveStats& stats = target->GetActiveStats();

    // Stone skins take poison; mirror images do unless the effect sees
    // through them. Nothing is used up by it.
    if (m_effectId == kOpcodePoison || (m_effectId == kOpcodePortraitIcon && m_dWFlags == kIconPoisoned)) {
        if ((target->m_nMirrorImageCount > 0 && !(m_savingThrowType & kSaveIgnoresMirrorImages)) ||
            stats.m_stoneSkins >= 1 || stats.m_stoneSkinsGolem >= 1)
            return 0;
    }

    // Flag 0x1 opens the effect to magic resistance and 0x2 bypasses it. The roll must be below
    // the resistance: at 50, a roll of 49 resists and 50 does not, and a resistance of 0 never
    // stops anything.
    if ((m_flags & 0x1) && !(m_flags & 0x2) && int32_t(*resistRoll & 0x7F) < int32_t(stats.m_resistMagic)) {
        // Effects offered with the same roll say it once.
        if (!(*resistRoll & kShownMark)) {
            GamePostMessage(new CMessageDisplayTextRef(target->GetNameStrRef(), kResistedStrref,
                                                       int32_t(kFeedbackColor), int32_t(kFeedbackColor), -1, 0, 0, 0,
                                                       kPlayTextSound, target->m_id, target->m_id));
            *resistRoll |= kShownMark;
        }
        return 0;
    }

    // This has to precede the shift below, which would move the 0x400 and 0x800 bits out of the
    // places tested here.
    if ((m_areaHitKind == 1 && (m_savingThrowType & kSaveNotAimedAt)) ||
        (m_areaHitKind == 2 && (m_savingThrowType & kSaveNotAroundAim)))
        return 0;

    // Bits 5 to 9 hold the evasion saves, and shifting by 5 brings them onto the ordinary kinds:
    // 0x40 becomes 0x2, a breath save. The effect keeps the shifted type, and a later check then
    // finds a kind set and does not shift again. With still no kind set there is no save, and the
    // effect takes hold.
    if (!(m_savingThrowType & kSaveKinds)) {
        // A creature that evades area effects meets the saving throws the
        // effect keeps for that case instead.
        if ((m_flags & 0x4) &&
            (HoldsOpcode(target->m_equipedEffectList, kOpcodeEvasion) ||
             HoldsOpcode(target->m_timedEffectList, kOpcodeEvasion)))
            m_savingThrowType >>= 5;
        if (!(m_savingThrowType & kSaveKinds))
            return 1;
    }

    // These stand when no category qualifies, either because its value is 20 or more or its bit is
    // unset: roll 0 against 20, so only the modifiers could save.
    int32_t targetNumber = 20;
    int32_t roll = 0;
    uint32_t feedback = kCategories[0].strref;
    bool saved = false;
    const int32_t adjustment = (stats.m_stateFlags & kStateImprovedInvisibility) ? -4 : 0;
    // Picks the easiest save the effect allows. With type 0x5, death 14 rolled 10 and spell 12
    // rolled 13, death is taken first, then spell replaces it because 12 is below 14, leaving
    // target 12 and roll 13. A modifier of 1 makes the total 14, and the effect is shrugged off.
    for (const SaveCategory& category : kCategories) {
        const int32_t value = SaveValue(stats, category.roll);
        if (!(m_savingThrowType & category.bit) || value >= targetNumber)
            continue;
        uint8_t& byte = saveRolls[category.roll];
        roll = byte & 0x7F;
        targetNumber = value + adjustment;
        feedback = category.strref;
        if (!(byte & kShownMark) && roll >= targetNumber) {
            // Only one category carries the mark at a time, so the line can appear again when a
            // different save succeeds.
            for (int other = 0; other < 5; ++other)
                saveRolls[other] &= uint8_t(~kShownMark);
            byte |= kShownMark;
            saved = true;
        }
    }

    int32_t total = m_saveMod + roll;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->GetOptions()->m_bNightmareMode && target->GetAIType().m_ea >= kEvilSideEA)
        total += 5;
    if (m_school != 0 && m_school == FlagBitToIndex(target->GetKit() & 0xFFFF))
        total += 2;
    // The range test keeps a school outside the table from indexing past the bonus array.
    if (m_school >= 0 && m_school < kSchoolCount)
        total += stats.m_saveBonusSchool[m_school];
    // The bonus against the source counts only while the source can still be resolved.
    if (CGameSprite* source = GameResolveCreature(m_sourceId))
        total += stats.m_saveBonusVsTarget.GetBonus(source->GetAIType());
    if (total < targetNumber)
        return 1;

    // A save reached only through the modifiers, or one whose line was already claimed, succeeds
    // silently, as does a dead creature's.
    if (!saved || (stats.m_stateFlags & kStateDead))
        return 0;
    const int32_t level = TextLevel();
    // The long form wins when both bits are set; it alone shows the total.
    if (level & kTextLong) {
        CString text = GameFetchText(feedback);
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(total));
        text += " : ";
        text += number;
        GamePostMessage(new CMessageDisplayText(target->GetName(), text, int32_t(kFeedbackColor),
                                                int32_t(kFeedbackColor), -1, target->m_id, target->m_id));
    } else if (level & kTextShort) {
        GamePostMessage(new CMessageDisplayTextRef(target->GetNameStrRef(), feedback, int32_t(kFeedbackColor),
                                                   int32_t(kFeedbackColor), -1, 0, 0, 0, kPlayTextSound, target->m_id,
                                                   target->m_id));
    }
    return 0;
}

// Needs the short text bit and a target placed in an area; otherwise nothing is posted.
void CGameEffect::DisplayString(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (target == nullptr || game == nullptr || target->m_area == nullptr || !(TextLevel() & kTextShort))
        return;
    char row[16];
    std::snprintf(row, sizeof row, "%d", int(m_effectId));
    // The cell is table data: read as a decimal number within 32 bits, and
    // anything else shows nothing.
    const CString& cell = game->m_ruleTables.m_tabEFFTEXT.GetAt("STRREF", row);
    const char* text = cell.GetString();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale value would reject a good
    // cell. An empty cell leaves end at text, and -1 means no line.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno != 0 || value < INT32_MIN || value > INT32_MAX || value == -1)
        return;
    const int32_t strref = int32_t(value);
    const uint32_t nameColor = CreatureColors::GetColor(target->m_baseStats.m_colors[2]);
    GamePostMessage(new CMessageDisplayTextRef(target->GetNameStrRef(), uint32_t(strref), int32_t(nameColor),
                                               int32_t(kFeedbackColor), -1, 0, 0, 0, kPlayTextSound, target->m_id,
                                               target->m_id));
}

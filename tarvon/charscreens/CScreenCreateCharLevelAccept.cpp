// A level change ended on the creation screen: accepted (the abilities of
// the new levels given, the copies taken before it released, the items
// checked against the class), undone (the copies put back), continued
// with the spells a sorcerer or shaman learns at the new level, or its
// spell choice given up (the choices left owed to the record screen).

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// UndoLevelChange copies this many bytes out of the buffer that ComputeLevelChange allocates with
// sizeof(CCreatureFileBaseStats). The number must stay equal to that size: a larger one would read
// past the buffer, a smaller one would put back only part of the stats.
constexpr size_t kLevelBaseStatsSize = 616;
// Class numbers as GetClass returns them. These two classes pick known spells from a table when
// they gain a level, so ContinueLevelChangeSpells treats them apart.
constexpr uint8_t kSorcerer = 19, kShaman = 21;
// The innate a fighter dual-classed from a caster learns with the right kit.
constexpr const char* kDualFighterInnate = "SPCL322";
// The feedback that the spells not chosen stay owed.
constexpr uint32_t kSpellsLeftOwedText = 0xF00494;
constexpr int32_t kFeedbackColour = 0xD7C8A0;

void RefreshLevelChange(CGameSprite* sprite)
{
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

// Known spells of a level at a caster level in a known-spells table
// (levels are rows, spell levels columns).
int32_t KnownSpells(const C2DATable& table, int32_t casterLevel, int32_t spellLevel)
{
    // GetAt takes the column first and the row second, hence spell level before caster level. A
    // cell that does not start with a number gives 0 through atoi.
    return std::atoi(table.GetAt(RuleKeys::Number(spellLevel), RuleKeys::Number(casterLevel)));
}

} // namespace

int32_t CScreenCreateChar::GetOldSpellSlot(bool priest, int32_t level) const
{
    // Both books share one array, as ComputeSlotChanges filled it: mage level 3 is at entry 3 and
    // priest level 3 at entry 12. An entry outside the array reads as 0 slots.
    const int32_t entry = priest ? 9 + level : level;
    return entry >= 0 && entry < int32_t(sizeof m_nOldSpellSlots / sizeof m_nOldSpellSlots[0]) ? m_nOldSpellSlots[entry]
                                                                                               : 0;
}

// Ends the stage at which the change can be undone. The pointers are null afterwards, so a second
// call does nothing, and the review then shows no change lines.
void CScreenCreateChar::ReleaseLevelChangeCopies()
{
    ReleaseOldLevelStats();
    delete m_pLevelChanges;
    m_pLevelChanges = nullptr;
}

void CScreenCreateChar::AcceptLevelChange(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    // The saved stats tell AddClassAbilities from which levels the creature came. This has to run
    // before ReleaseLevelChangeCopies frees them.
    if (m_pOldDerivedStats != nullptr)
        sprite->AddClassAbilities(*m_pOldDerivedStats, 1);
    sprite->AddKnownPriestSpells();
    // The first class of a dual class came back with this change.
    if (m_nOldThiefSkills[7] != 0 && !m_bImported) {
        // Entry 7 lies behind the skill values and is used as a flag: ComputeLevelChange sets it
        // to 1 when the second class passes the first. Both variables start as the creature's own
        // class and are then given the current and the first class.
        uint8_t current = sprite->m_liveType.GetClass(), first = current;
        RuleClasses::CurrentTypeClasses(*sprite, current, first);
        CEffectiveStats withoutSecond = sprite->m_derivedStats;
        // The abilities are given again with a different starting point. It is a copy of the
        // present stats with the current class at level 0, in place of the stats saved before the
        // change.
        withoutSecond.SetClassLevel(sprite->m_liveType.GetClass(), current, 0);
        sprite->AddClassAbilities(withoutSecond, 1);
    }
    sprite->UpdateClassInnates();
    ReleaseLevelChangeCopies();
    m_nOldConHitPoints = 0;
    RecheckEquipment();
    // The refresh comes last, so the derived stats take in the new abilities and whatever the
    // equipment check changed.
    RefreshLevelChange(sprite);
    // A target picking the action bar had begun ends with the change.
    game->m_pendingActionPoint = CPoint(-1, -1);
    // The target is unsigned, so the cast of -1 gives the largest value, which stands for no
    // target.
    game->m_pendingActionTarget = uint32_t(-1);
}

// Puts back what ComputeLevelChange altered, first from the two saved copies and then from the
// separately kept slots, ratings and skills. It ends by leaving for the record screen, so the
// change cannot be continued afterwards.
void CScreenCreateChar::UndoLevelChange(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    if (m_pOldBaseStats != nullptr) {
        // The copy is raw bytes, matching the way it was taken. TakeBaseHitPoints follows because
        // the hit points in the base stats have just changed back.
        std::memcpy(&sprite->m_baseStats, m_pOldBaseStats, kLevelBaseStatsSize);
        TakeBaseHitPoints(sprite);
    }
    if (m_pOldDerivedStats != nullptr)
        sprite->m_derivedStats = *m_pOldDerivedStats;
    // Both copies have been used by now. Releasing them any earlier would leave nothing to restore
    // from.
    ReleaseLevelChangeCopies();
    sprite->m_nConstitutionBonus = m_nOldConHitPoints;
    m_nOldConHitPoints = 0;
    // Spell levels count from 1 but the slot setters count from 0. Priest level 3 is read from
    // entry 12 and written to index 2.
    for (int level = 1; level <= 7; ++level)
        sprite->SetMemorizationSlotsPriest(uint16_t(level - 1), uint16_t(GetOldSpellSlot(true, level)));
    for (int level = 1; level <= 9; ++level)
        sprite->SetMemorizationSlotsMage(uint16_t(level - 1), uint16_t(GetOldSpellSlot(false, level)));
    const CRuleTables& rules = game->m_ruleTables;
    // The array holds the ratings themselves in pointer-sized cells, not addresses. They are cast
    // back to numbers here and there is nothing to free.
    for (int32_t row = 0; row < m_aOldProficiencies.GetSize(); ++row)
        sprite->SetProficiency(rules.GetProficiencyStatId(row),
                               int32_t(reinterpret_cast<intptr_t>(m_aOldProficiencies.GetAt(row))), 1);
    for (int32_t skill = 0; skill < 8; ++skill)
        sprite->SetBaseThiefSkill(skill, GetSkillMinimum(skill));
    uiPopMenu(kProficienciesMenu);
    RefreshLevelChange(sprite);
    ReturnToRecordScreen(sprite);
}

// Called when the other choices of the level change are finished. It either opens the spell choice
// and returns, or, when no spells are due, closes the change.
void CScreenCreateChar::ContinueLevelChangeSpells(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    if (cls == kSorcerer || cls == kShaman) {
        const bool sorcerer = cls == kSorcerer;
        const C2DATable& table = sorcerer ? rules.m_tabSplSrcKn : rules.m_tabSplShmKn;
        const int32_t now = sorcerer ? sprite->m_derivedStats.GetMageLevel(cls) : sprite->m_derivedStats.GetPriestLevel(cls);
        const int32_t top = sorcerer ? 9 : 7;
        bool found = false;
        // The search begins at the current spell level, so lower levels are not looked at again
        // when this is called later in the same change.
        for (int32_t level = m_nCurrentSpellLevel; level <= top; ++level) {
            // The spells to learn are the difference between two table rows. If the table has 3 at
            // the old level and 4 at the new one, one spell is due; no difference means that the
            // spell level is skipped.
            const int32_t more = KnownSpells(table, now, level) - KnownSpells(table, m_nOldLevel, level);
            if (more <= 0)
                continue;
            // The first spell level with a gain is the one chosen from now, and the last one
            // becomes the maximum. With gains at levels 1 and 3 the choice opens at 1 with that
            // level's count, and m_nMaxSpellLevel ends as 3.
            if (!found) {
                m_nCurrentSpellLevel = uint8_t(level);
                m_nExtraSpells = more;
                found = true;
            }
            m_nMaxSpellLevel = uint8_t(level);
        }
        if (found) {
            UpdateSpellBooksLua(sprite);
            UpdateSpellChoiceLua(sprite);
            m_nCurrentStep = kStepLevelSpells;
            uiPushMenu(kChooseSpellsMenu);
            // The creature stays marked as changing level while the spell choice is open.
            // FinishLevelChangeSpells uses that mark if the choice is given up.
            return;
        }
    }
    uint8_t current = cls, first = cls;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    // For a creature that is not dual-classed the current and first class are equal, so the test
    // that they differ keeps the innate from being given to it.
    const bool casterFirst = first == 1 || first == 3 || first == 11;
    if (current == 2 && current != first && casterFirst && (sprite->GetKit() & 1) != 0)
        sprite->AddInnateAbility(CResRef(kDualFighterInnate));
    // A level change on an existing character ends at the record screen. In the other modes a
    // character is still being made, so the flow moves on to the colours step and the
    // level-changing mark is left set.
    if (m_nCreationMode == kModeChange) {
        sprite->m_bLevelChanging = 0;
        ReturnToRecordScreen(sprite);
    } else {
        m_nCurrentStep = kStepColours;
    }
}

void CScreenCreateChar::FinishLevelChangeSpells(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // The selected portrait decides whose choices are recorded. If the number is outside the party
    // or the creature cannot be resolved, the sprite passed in is used, and with neither nothing
    // happens.
    const int32_t portrait = m_nSelectedCharacter;
    CGameSprite* character = portrait >= 0 && portrait < game->m_nCharacters
                                 ? game->ResolveCreature(game->m_characterPortraits[portrait], true)
                                 : nullptr;
    if (character == nullptr)
        character = sprite;
    if (character == nullptr)
        return;
    // The spell choice given up stays owed: the record asks for it again.
    uint8_t* owed = character->m_pendingSpellChoices;
    constexpr int32_t kOwed = int32_t(sizeof character->m_pendingSpellChoices);
    // While the change is still open, old entries are wiped before the new ones are written. If
    // the mark is already cleared, entries written earlier are kept and just the levels handled
    // below are overwritten.
    if (character->m_bLevelChanging) {
        character->m_bLevelChanging = 0;
        std::memset(owed, 0, kOwed);
    }
    const int32_t level = m_nCurrentSpellLevel;
    // The array is indexed directly by spell level. The range test protects the write, and a count
    // of 0 leaves the entry as it was.
    if (m_nFlowValue != 0 && level >= 0 && level < kOwed)
        owed[level] = uint8_t(m_nFlowValue);
    for (int32_t next = level + 1; next >= 1 && next <= 9 && next < kOwed; ++next) {
        const int32_t count = KnownSpells(game->m_ruleTables.m_tabSplSrcKn, m_nFlowValue, next);
        if (count > 0)
            owed[next] = uint8_t(count);
    }
    GamePostMessage(new CMessageDisplayTextRef(-1, kSpellsLeftOwedText, 0, kFeedbackColour, -1, 0, 0, 0, 0, character->m_id,
                                               character->m_id));
    ReturnToRecordScreen(character);
}

// The record screen's level up and dual class: whether the shown member
// may raise its levels or take a second class, the spell choices a level
// change left owing, and the hand-over of the work to the creation screen.

#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"

#include <cstdlib>

namespace {

constexpr int32_t kRecordLevelDrain = 216;
// The classes a character may take as its second one, by class-table row.
constexpr const char* kRecordSecondClasses[] = {"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"};

CScreenCreateChar* RecordCreationScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenCreateChar : nullptr;
}

// The effect counts whether it runs on a timer or comes from something equipped; one hit in either
// list is enough.
bool RecordIsDrained(const CGameSprite& character)
{
    return character.m_timedEffectList.HasEffect(kRecordLevelDrain, -1)
           || character.m_equipedEffectList.HasEffect(kRecordLevelDrain, -1);
}

// Only the controlling player qualifies in a session. Being host or holding a permission does not
// help here, unlike in UpdateAccessFlags.
bool RecordControlledHere(const CGameSprite& character)
{
    return !GameInSession() || uint32_t(character.m_controllerPlayer) == GameLocalPlayerId();
}

// The six base scores against six minimums, in the rule tables' order:
// strength, dexterity, constitution, intelligence, wisdom, charisma.
bool RecordReachesMinimums(const CGameSprite& character, const uint8_t (&minimums)[6])
{
    // Reads the base scores, so bonuses and penalties from effects do not count. A score equal to
    // its minimum passes: 15 against 15 is enough, 14 is not.
    const CCreatureFileBaseStats& base = character.m_baseStats;
    const uint8_t scores[6] = {base.m_str, base.m_dex, base.m_con, base.m_int, base.m_wis, base.m_cha};
    for (int i = 0; i < 6; ++i)
        if (scores[i] < minimums[i])
            return false;
    return true;
}

// The cell is read as a decimal number; text that does not start with one gives 0.
int32_t RecordClassId(const CRuleTables& rules, const char* row)
{
    return int32_t(std::strtol(rules.m_tabCLASTEXT.GetAt("CLASSID", row).GetString(), nullptr, 10));
}

} // namespace

bool CScreenCharacter::HasPendingSpellChoice(const CGameSprite* character)
{
    if (character == nullptr)
        return false;
    for (uint8_t value : character->m_pendingSpellChoices)
        if (value != 0)
            return true;
    return false;
}

// Tries the level up on a copy of the stats and looks whether a level moved. Pending spell choices
// make the answer yes by themselves, even for a member who is dead, drained or controlled
// elsewhere.
bool CScreenCharacter::CanLevelUp(CGameSprite* character) const
{
    CVasGame* game = GameGetGame();
    if (character == nullptr || game == nullptr)
        return false;
    bool answer = false;
    if (m_bMayChange && RecordControlledHere(*character)) {
        const CEffectiveStats& current = character->GetActiveStats();
        // The copy is what RaiseLevelsToXP changes; the member's own stats stay as they are, so
        // the button can be tested as often as the menu likes.
        CEffectiveStats scratch;
        scratch = current;
        game->m_ruleTables.RaiseLevelsToXP(character->GetAIType(), scratch);
        // Each of the three levels is compared, so a gain in a second or third class counts too:
        // 5/4/1 becoming 5/5/1 is a raise.
        const bool raised = scratch.m_level1 != current.m_level1 || scratch.m_level2 != current.m_level2
                            || scratch.m_level3 != current.m_level3;
        answer = raised && (current.m_stateFlags & CGameSprite::kStateDead) == 0 && !RecordIsDrained(*character);
    }
    return answer || HasPendingSpellChoice(character);
}

bool CScreenCharacter::IsLevelUpButtonClickable()
{
    return CanLevelUp(GetShownCharacter(true));
}

// The member must not be null. It is stopped here first, then the message carries the same order
// on, with the member as both sender and target.
void CScreenCharacter::StopCharacter(CGameSprite* character)
{
    character->StopAndStand();
    GamePostMessage(new CMessageStopActions(character->m_id, character->m_id));
}

void CScreenCharacter::OnLevelUpButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr || !CanLevelUp(character))
        return;
    // The creation screen keeps the pause the record screen took.
    m_bLevelling = 1;
    // Choices still owed come before new levels. Each click deals with one of them, and a level
    // review starts only when none is left.
    if (HasPendingSpellChoice(character)) {
        StartPendingSpellChoice();
        return;
    }
    StopCharacter(character);
    if (CScreenCreateChar* creation = RecordCreationScreen())
        creation->StartCharacterChange(character->m_id, CScreenCreateChar::kStepLevelReview);
}

// Hands the first non-zero entry to the creation screen and leaves the later ones for another
// call. With 0, 2, 1 this call passes 2 and leaves 0, 0, 1; the next one passes 1.
void CScreenCharacter::StartPendingSpellChoice()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr)
        return;
    for (uint8_t& value : character->m_pendingSpellChoices) {
        if (value == 0)
            continue;
        CScreenCreateChar* creation = RecordCreationScreen();
        // The entry is a reference into the member's own array, so its value has to be copied to
        // the creation screen before it is cleared below.
        if (creation != nullptr)
            creation->m_nFlowValue = value;
        // Cleared first: a spell choice given up is lost.
        value = 0;
        StopCharacter(character);
        if (creation != nullptr)
            creation->StartCharacterChange(character->m_id, CScreenCreateChar::kStepLevelSpells);
        return;
    }
    for (uint8_t& value : character->m_pendingSpellChoices)
        value = 0;
}

// Goes from the cheap refusals to the rule tables: control, race and first level, drain, then the
// candidate classes and the minimums for leaving the present class. All of them must agree.
bool CScreenCharacter::IsDualClassButtonClickable()
{
    CVasGame* game = GameGetGame();
    CGameSprite* character = nullptr;
    if (game != nullptr) {
        const int32_t index = GetSelectedCharacter();
        if (index >= 0 && index < game->m_nCharacters)
            character = game->ResolveCreature(game->m_characterPortraits[index], true);
    }
    if (character == nullptr || !m_bMayChange || !RecordControlledHere(*character))
        return false;
    // The game is not null from here on, since a member could only be found through it.
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = character->GetAIType();
    // The kit is stored in two halves; a high half of 1 and a low half of 2 join to 0x10002.
    const int32_t kit = int32_t(uint32_t(character->m_baseStats.m_kitHigh) << 16 | character->m_baseStats.m_kitLow);
    const CString& raceCell = rules.m_tabRACETEXT.GetAt("DUALCLASS", CRuleTables::GetRaceString(type.m_race));
    bool gate = false;
    // The race must not be marked "0" and the first class needs level 2 or more before the class
    // and kit are asked about. The result is held until the candidates have been counted.
    if (raceCell != "0" && character->m_baseStats.m_level[0] >= 2)
        gate = rules.CanDualClass(type.m_class, 0, kit) != 0;
    if (RecordIsDrained(*character))
        return false;
    // A row counts when the class change, alignment, race and base score tests all pass; one is
    // enough to go on.
    int candidates = 0;
    for (const char* row : kRecordSecondClasses) {
        const auto candidate = uint8_t(RecordClassId(rules, row));
        uint8_t minimums[6] = {};
        rules.GetClassAbilityMinimums(candidate, 0, minimums);
        if (rules.CanDualClass(type.m_class, candidate, kit) && rules.IsAlignmentAllowed(candidate, type.m_alignment, 0x4000)
            && rules.IsClassAllowedForRace(candidate, type.m_race) && RecordReachesMinimums(*character, minimums))
            ++candidates;
    }
    if (candidates == 0 || !gate)
        return false;
    // The class being left has minimums of its own, which the base scores must reach as well.
    uint8_t leaving[6] = {};
    rules.GetDualClassSourceMinimums(type.m_class, kit, leaving);
    if (!RecordReachesMinimums(*character, leaving))
        return false;
    // The final yes needs a class other than the present one, so the member's own class is skipped
    // in this pass.
    for (const char* row : kRecordSecondClasses) {
        const auto candidate = uint8_t(RecordClassId(rules, row));
        if (candidate == type.m_class)
            continue;
        uint8_t minimums[6] = {};
        rules.GetClassAbilityMinimums(candidate, 0, minimums);
        if (rules.CanDualClass(type.m_class, candidate, kit) && rules.IsAlignmentAllowed(candidate, type.m_alignment, 0x4000)
            && RecordReachesMinimums(*character, minimums))
            return true;
    }
    return false;
}

// Only starts the work: the creation screen gets the member's id and the step, and makes the
// change itself.
void CScreenCharacter::OnDualClassButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr || !IsDualClassButtonClickable())
        return;
    if (CScreenCreateChar* creation = RecordCreationScreen())
        creation->StartCharacterChange(character->m_id, CScreenCreateChar::kStepDualClass);
}

// The creation flow's done button: what finishing each step writes into
// the creature and which menu opens next, with the continuations several
// steps share (spell choice, priest memorisation, racial enemy, the dual
// class applied, the biography stored).

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/charscreens/VoiceSamples.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kFlowPortraitType = 1;
// The party slot is added to this base, so slot 0 stores its biography under 0xF0000D and slot 2
// under 0xF0000F.
constexpr uint32_t kBiographyBase = 0xF0000D;
// Goes with result 2 of CheckEquipmentForClass: the step stays where it is and the class change or
// level raise is not applied.
constexpr uint32_t kUnremovableItemText = 0xF00368;
// Goes with result 1 of CheckEquipmentForClass, which is kept as import error 2 for a level raise
// and 4 for a dual class.
constexpr uint32_t kRemovedItemText = 0xF00384;
// Goes with result 3, kept as import error 8 for a level raise and 9 for a dual class.
constexpr uint32_t kUnusableItemText = 0xF0040A;

// The one popup the flow opens by calling the menus' function directly.
void ShowUnremovableItemPopup()
{
    const int text = int(kUnremovableItemText);
    GameLuaCall("popupInfo", &text, 1);
}

bool FlowClassIn(uint8_t cls, std::initializer_list<uint8_t> classes)
{
    for (uint8_t c : classes)
        if (c == cls)
            return true;
    return false;
}

// A custom portrait row's name (empty outside the list).
CString CustomPortrait(const CStringList* list, int32_t row)
{
    // A negative row also stands for no choice, so it is answered with an empty name before the
    // list is asked for a position.
    if (list == nullptr || row < 0 || row >= list->GetCount())
        return CString();
    return list->GetAt(list->FindIndex(row));
}

// Writes a fixed eight-byte resource name. The field is zeroed first so that a shorter name leaves
// no tail of the old one, and an empty name clears it. A name of eight characters fills the field
// without a terminator, so whoever reads it must stop at its size.
void SetPortraitName(char (&field)[8], const CString& name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.GetString(), std::min<size_t>(sizeof field, size_t(name.GetLength())));
}

} // namespace

// Tests both stored halves of the kit in the base stats: the high half must be zero and the low
// half exactly kNoKit. A kit in either half makes it false.
bool CScreenCreateChar::HasNoKit(const CGameSprite* sprite)
{
    return sprite->m_baseStats.m_kitHigh == 0 && sprite->m_baseStats.m_kitLow == kNoKit;
}

// Builds a Lua call as text and runs it. The buttons of the two-button form call back into this
// screen, so the player's answer arrives later as an ordinary done or cancel click; m_nCurrentStep
// and m_nImportError must therefore be set before it opens. The other form only informs and calls
// nothing back.
void CScreenCreateChar::OpenPopupChunk(uint32_t strref, bool twoButtons)
{
    // The longer call, with both function literals and an eight-digit reference, takes about 160
    // characters, and snprintf would cut anything beyond the buffer.
    char chunk[256];
    if (twoButtons)
        std::snprintf(chunk, sizeof chunk, "popup2Button(%d,%s,%s,%s,%s)", int(strref), "'LEVEL_UP_BUTTON'",
                      "function() createCharScreen:OnDoneButtonClick() end", "'CANCEL_BUTTON'",
                      "function() createCharScreen:OnCancelButtonClick() end");
    else
        std::snprintf(chunk, sizeof chunk, "popupInfo(%d)", int(strref));
    GameLuaRun(chunk);
}

// Takes the player's click and is also called by the flow itself, from DoneAtDualClassReady and
// DoneAtLevelReview, once they have set another step. Such a nested call runs a whole further
// step, so a creature pointer fetched before it may not be used after it.
void CScreenCreateChar::OnDoneButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    bool keepSummary = false;
    // When done is not allowed the step does not move, yet the summary is still rebuilt, because
    // keepSummary stays false.
    if (IsDoneButtonClickable(sprite))
        DoneAtStep(sprite, keepSummary);
    // A step may have ended the creation or replaced the creature.
    if (!keepSummary)
        if (CGameSprite* current = Character())
            UpdateSummaryLua(current);
}

// Works as a state machine on m_nCurrentStep: a case closes its menu, writes the choice into the
// creature and sets the step that follows. Some cases open the next menu at once; others leave
// that to the main menu's button, which reads the step in OnMenuButtonClick. Choices are not
// checked again here, so IsDoneButtonClickable must have passed first.
void CScreenCreateChar::DoneAtStep(CGameSprite* sprite, bool& keepSummary)
{
    const uint8_t cls = sprite->m_liveType.GetClass();
    const bool engineMode2 = g_engineIdentity.engineMode == 2;
    switch (m_nCurrentStep) {
    case 0:
        m_nCurrentStep = 1;
        ShowPortraitPanel();
        break;
    case 1: {
        const CString small = GetCurrentPortrait('M', sprite), large = GetCurrentPortrait('L', sprite);
        // The two sizes are checked separately, and a size whose resource is not found keeps the
        // name the creature already had.
        if (small.GetLength() > 0 && dimmResExists(small.GetString(), kFlowPortraitType))
            SetPortraitName(sprite->m_baseStats.m_portraitSmall, small);
        if (large.GetLength() > 0 && dimmResExists(large.GetString(), kFlowPortraitType))
            SetPortraitName(sprite->m_baseStats.m_portraitLarge, large);
        delete m_pPortraits;
        m_pPortraits = nullptr;
        // The position refers to a node of the list just deleted, so it must go together with it.
        m_posCurrentPortrait = nullptr;
        if (m_nCreationMode == kModeChange) {
            // The record's customisation writes its edited portraits back
            // when accepted: they are the ones chosen here.
            if (CScreenCharacter* record = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenCharacter : nullptr) {
                // The reference is built from the raw bytes of the field, since a full
                // eight-character name has no terminator.
                const auto field = [](const char(&name)[8]) { return CResRef(reinterpret_cast<const uint8_t*>(name)); };
                record->m_editedPortraitSmall = field(sprite->m_baseStats.m_portraitSmall);
                record->m_editedPortraitLarge = field(sprite->m_baseStats.m_portraitLarge);
            }
            ReturnToRecordScreen(sprite);
            // Engine mode 2 goes back to the record screen without putting the customisation menu
            // on top again.
            if (!engineMode2)
                uiPushMenu(kCustomizeMenu);
        } else {
            ContinueAfterPortrait(sprite);
        }
        break;
    }
    case 2: {
        uiPopMenu(kCustomPortraitMenu);
        // A small portrait is optional. With small at -1 and large at 3, row 3 supplies the name
        // for both fields.
        const CString small =
            CustomPortrait(m_pCustomPortraits, m_nPortraitIndexSmall >= 0 ? m_nPortraitIndexSmall : m_nPortraitIndexLarge);
        const CString large = CustomPortrait(m_pCustomPortraits, m_nPortraitIndexLarge);
        // No resource check is made here, unlike in step 1: the done check has already read the
        // dimensions of the listed bitmaps.
        SetPortraitName(sprite->m_baseStats.m_portraitSmall, small);
        SetPortraitName(sprite->m_baseStats.m_portraitLarge, large);
        delete m_pCustomPortraits;
        m_pCustomPortraits = nullptr;
        ContinueAfterPortrait(sprite);
        break;
    }
    case 3:
        m_nCurrentStep = 4;
        uiPopMenu(kRaceMenu);
        break;
    case 4:
        uiPopMenu(kClassMenu);
        // The class has to be in the creature before the kit list is built from it, because the
        // resulting m_nKitCount chooses the next step.
        ApplyClass(sprite);
        UpdateKitListLua(sprite);
        // A list of one row leaves nothing to choose, so the kit menu is skipped and the alignment
        // step follows; two rows or more open it.
        if (m_nKitCount < 2) {
            m_nCurrentStep = 7;
        } else {
            m_nCurrentStep = 6;
            uiPushMenu(kKitMenu);
        }
        break;
    case 5:
    case 6:
        // The step still tells which of the two menus is open, so it must be read before the next
        // line overwrites it.
        uiPopMenu(m_nCurrentStep == 5 ? kMultiClassMenu : kKitMenu);
        m_nCurrentStep = 7;
        // For a kit choice this is the second call: step 4 applied the class before the kit was
        // known.
        ApplyClass(sprite);
        break;
    case 7:
        m_nCurrentStep = kStepAbilities;
        uiPopMenu(kAlignmentMenu);
        break;
    case kStepAbilities:
        ApplyAbilities(sprite);
        uiPopMenu(kAbilitiesMenu);
        m_nCurrentStep = kStepSkills;
        break;
    case kStepSkills:
        m_nCurrentStep = kStepProficiencies;
        SetupClassPoints(sprite);
        UpdateProficienciesLua(sprite);
        uiPushMenu(kProficienciesMenu);
        break;
    case kStepRacialEnemy:
        uiPopMenu(kHatedRaceMenu);
        // In a change of an existing character the racial enemy belongs to a dual class, which
        // must still pass its equipment check. A new character has no rule choices left and
        // receives its equipment now.
        if (m_nCreationMode == kModeChange) {
            m_nCurrentStep = kStepDualClassReady;
        } else {
            m_nCurrentStep = kStepColours;
            GiveStartingEquipment(sprite);
        }
        break;
    case kStepLevelSpells:
        uiPopMenu(kChooseSpellsMenu);
        LearnChosenSpells(sprite);
        // The level goes up before the continuation compares it with m_nMaxSpellLevel. With a
        // maximum of 2, finishing level 1 opens level 2, and finishing level 2 makes it 3 and ends
        // the choice.
        ++m_nCurrentSpellLevel;
        if (m_nCreationMode == kModeChange)
            ContinueLevelChangeSpells(sprite);
        else
            ContinueSpellChoice(sprite);
        break;
    case 12:
        uiPopMenu(kMemorizeMageMenu);
        ++m_nCurrentSpellLevel;
        // The same step is repeated once for each spell level up to and including the maximum.
        // Classes 14 and 17 then go through the priest levels as well, and StartPriestMemorisation
        // sets the counter back to 1 for them.
        if (m_nCurrentSpellLevel <= m_nMaxSpellLevel) {
            PrepareMageMemorisation(sprite);
            UpdateMageMemorisationLua(sprite);
            uiPushMenu(kMemorizeMageMenu);
        } else if (cls == 14 || cls == 17)
            StartPriestMemorisation(sprite);
        else if (cls >= 1 && cls <= 21)
            GoToColours(sprite);
        break;
    case 13:
        uiPopMenu(kMemorizePriestMenu);
        ++m_nCurrentSpellLevel;
        // Mirrors the mage step, except that class 18 still has its racial enemy to choose before
        // the colours.
        if (m_nCurrentSpellLevel <= m_nMaxSpellLevel) {
            PreparePriestMemorisation(sprite);
            UpdatePriestMemorisationLua(sprite);
            uiPushMenu(kMemorizePriestMenu);
        } else if (cls == 18)
            StartRacialEnemy(sprite);
        else if (cls >= 1 && cls <= 21)
            GoToColours(sprite);
        break;
    case kStepProficiencies:
        DoneAtProficiencies(sprite, keepSummary);
        break;
    case kStepColours:
        uiPopMenu(kColourMenu);
        UpdateSoundListLua();
        m_nCurrentStep = kStepVoice;
        // The music stays dimmed through the voice step; both the done and the cancel of that step
        // bring it back. There may be no mixer, hence the test.
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->SetMusicDimmed(1);
        uiPushMenu(kSoundsMenu);
        break;
    case kStepVoice:
        ApplyVoice(sprite);
        // Samples are stopped before the music returns and the step changes, so none plays on into
        // the name step.
        StopVoiceSamples();
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->SetMusicDimmed(0);
        uiPopMenu(kSoundsMenu);
        m_nCurrentStep = kStepName;
        ApplyVoiceAndBiography(sprite);
        delete m_pCustomSounds;
        m_pCustomSounds = nullptr;
        break;
    case kStepName: {
        uiPopMenu(kNameMenu);
        CString name;
        CreateCharLuaGetGlobalText("charNameEdit", name);
        // The done check trims the same text and requires something to remain, so the name stored
        // below is not blank.
        name.TrimLeft();
        name.TrimRight();
        sprite->m_sName = name;
        // The typed text is now the name, so the string reference is set to -1 and no earlier
        // reference stays paired with it.
        sprite->m_baseStats.m_name = uint32_t(-1);
        m_nCurrentStep = kStepSummary;
        break;
    }
    case kStepImport:
        uiPopMenu(kImportMenu);
        if (m_nImportSource == 0 || m_nImportSource == 2)
            ImportChosenRow(sprite);
        break;
    case kStepExport:
        uiPopMenu(kExportMenu);
        ExportCharacter(sprite);
        keepSummary = true;
        break;
    case kStepBiography:
        // The biography opens on top of another step, which is taken up again here exactly where
        // it was left.
        m_nCurrentStep = m_nStepBeforeBiography;
        uiPopMenu(kBiographyMenu);
        StoreBiography(sprite);
        keepSummary = true;
        break;
    case kStepItemPopup:
        // The error code remembers which operation the popup interrupted: 2 and 8 come from a
        // level raise, 4 and 9 from a dual class. The equipment check is not repeated; reaching
        // this point means the result is accepted.
        if (m_nImportError == 2 || m_nImportError == 8) {
            uiPopMenu(kProficienciesMenu);
            AcceptLevelChange(sprite);
            m_nOldConHitPoints = 0;
            m_nCurrentSpellLevel = 1;
            ContinueLevelChangeSpells(sprite);
        } else if (m_nImportError == 4 || m_nImportError == 9) {
            uiPopMenu(kProficienciesMenu);
            ApplyDualClassAndReturn(sprite);
        } else {
            PellixLog("Unhandled error state: %d", int(m_nImportError));
        }
        break;
    case kStepDualClass:
        // Only the step moves here. The main menu's button then sets up the points and opens the
        // proficiencies.
        m_nCurrentStep = kStepDualClassPoints;
        break;
    case kStepDualClassPoints:
        DoneAtDualClassPoints(sprite);
        break;
    case kStepDualClassSpells:
        LearnChosenSpells(sprite);
        uiPopMenu(kChooseSpellsMenu);
        m_nCurrentStep = kStepDualClassReady;
        break;
    case kStepDualClassReady:
        DoneAtDualClassReady(sprite);
        break;
    case kStepLevelReview:
        DoneAtLevelReview(sprite);
        break;
    case kStepHighLevelAbilities:
        uiPopMenu(kHighLevelAbilitiesMenu);
        m_nCurrentStep = kStepLevelReview;
        break;
    default:
        PellixLog("Unhandled state on done button: %d", int(m_nCurrentStep));
        break;
    }
}

// Picks the step after a portrait was taken. A new character, or an import that already has a kit,
// goes on to the race in step 3.
void CScreenCreateChar::ContinueAfterPortrait(CGameSprite* sprite)
{
    if (m_nImportFlags == 0 || !HasNoKit(sprite)) {
        m_nCurrentStep = 3;
        return;
    }
    // An import without a kit: a dual-classed one chooses its kit; any other
    // stays here (the import sets its further step).
    const uint8_t cls = sprite->m_liveType.GetClass();
    if (cls >= 1 && cls <= 21 && m_nDualClass != 0) {
        m_nCurrentStep = 6;
        UpdateKitListLua(sprite);
        uiPushMenu(kKitMenu);
    }
}

void CScreenCreateChar::DoneAtProficiencies(CGameSprite* sprite, bool& keepSummary)
{
    // Engine mode 2 spreads this step over two menus. The first done replaces the skills with the
    // proficiencies and keeps the step, so the next done check looks at the proficiency slots
    // instead of the skill points.
    if (g_engineIdentity.engineMode == 2 && uiIsMenuOnStack(kSkillsMenu)) {
        uiPopMenu(kSkillsMenu);
        uiPushMenu(kProficienciesMenu);
        keepSummary = true;
        return;
    }
    uiPopMenu(kProficienciesMenu);
    if (m_nDualClass != 0) {
        // An imported dual-classed character is raised to the start
        // experience.
        if (!m_bFirstClassRestored) {
            // The levels are zeroed in a copy, so the creature's own derived stats are not
            // touched.
            CEffectiveStats none = sprite->m_derivedStats;
            none.m_level1 = none.m_level2 = none.m_level3 = 0;
            sprite->RemoveClassAbilities(none);
        }
        CVasGame* game = GameGetGame();
        RaiseToStartExperience(sprite, game != nullptr && game->m_bMissionPack25 ? START_MP_XP : START_XP);
        keepSummary = true;
        return;
    }
    // The class decides what is still to be chosen. Class 2 goes straight to the colours, 3 to
    // priest memorisation, 12 to the racial enemy and 1 to the spell choice. The four sets cover
    // the ids 1 to 21 without overlap, and any other id leaves the step as it is.
    const uint8_t cls = sprite->m_liveType.GetClass();
    if (FlowClassIn(cls, {2, 4, 6, 9, 20}))
        GoToColours(sprite);
    else if (FlowClassIn(cls, {3, 8, 11, 15, 16, 18}))
        StartPriestMemorisation(sprite);
    else if (cls == 12)
        StartRacialEnemy(sprite);
    else if (FlowClassIn(cls, {1, 5, 7, 10, 13, 14, 17, 19, 21}))
        StartSpellChoice(sprite);
}

// Branches on the class being added, not on the one the creature has. Class 1 must choose spells
// and 12 a racial enemy, while 2, 3, 11 and 20 are ready for the equipment check at once. An id
// not listed changes neither the step nor the menu.
void CScreenCreateChar::DoneAtDualClassPoints(CGameSprite* sprite)
{
    const bool engineMode2 = g_engineIdentity.engineMode == 2;
    switch (uint8_t(m_nChosenDualClass & 0xFF)) {
    case 1:
        m_nCurrentStep = kStepDualClassSpells;
        // Known mage spells are dropped first, so the choice that follows starts from an empty
        // book at level 1.
        sprite->RemoveAllKnownSpellsMage();
        m_nCurrentSpellLevel = 1;
        m_nMaxSpellLevel = uint8_t(HighestWizardLevel(sprite, 10));
        UpdateSpellBooksLua(sprite);
        SetDualClassSpellCount(sprite);
        UpdateSpellChoiceLua(sprite);
        uiPopMenu(kProficienciesMenu);
        uiPushMenu(kChooseSpellsMenu);
        break;
    case 2:
    case 3:
    case 11:
    case 20:
        m_nCurrentStep = kStepDualClassReady;
        uiPopMenu(kProficienciesMenu);
        break;
    case 4:
        // In engine mode 2 the first done opens the skills over the proficiencies and keeps the
        // step. The second finds that menu on the stack and moves on.
        if (engineMode2 && !uiIsMenuOnStack(kSkillsMenu)) {
            uiPushMenu(kSkillsMenu);
            break;
        }
        m_nCurrentStep = kStepDualClassReady;
        uiPopMenu(kProficienciesMenu);
        if (engineMode2)
            uiPopMenu(kSkillsMenu);
        break;
    case 12:
        uiPopMenu(kProficienciesMenu);
        StartRacialEnemy(sprite);
        break;
    default:
        break;
    }
}

// Checks the equipment against the class the creature would become while nothing has changed yet.
// Result 0 applies the dual class, 2 refuses it with a popup, and 1 and 3 apply it and then tell
// the player about the items.
void CScreenCreateChar::DoneAtDualClassReady(CGameSprite* sprite)
{
    const uint8_t chosen = uint8_t(m_nChosenDualClass & 0xFF);
    const uint8_t current = sprite->m_liveType.GetClass();
    uint8_t becomes = current;
    uint32_t flag = 0;
    GetDualClassResult(current, chosen, becomes, flag);
    const int32_t result = CheckEquipmentForClass(becomes, uint8_t((m_nDualClass | m_nChosenDualClass) & 0xFF), current,
                                                  0, sprite->m_creatureFlags, sprite->GetKit());
    if (result == 0) {
        ApplyDualClassAndReturn(sprite);
    } else if (result == 2) {
        ShowUnremovableItemPopup();
    } else if (result == 1 || result == 3) {
        m_nImportError = result == 1 ? 4 : 9;
        m_nCurrentStep = kStepItemPopup;
        // This nested done runs the item popup step, which applies the dual class and returns to
        // the record screen at once. The popup after it is therefore only a notice with no choice,
        // and the sprite must not be used past this point.
        OnDoneButtonClick();
        OpenPopupChunk(result == 1 ? kRemovedItemText : kUnusableItemText, false);
    }
}

// Reads the same equipment results as the dual class, but results 1 and 3 ask first: the step and
// error code are set, the popup opens, and a later done accepts the level change while a cancel
// undoes it.
void CScreenCreateChar::DoneAtLevelReview(CGameSprite* sprite)
{
    uint8_t current = sprite->m_liveType.GetClass(), first = current;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    const int32_t result = CheckEquipmentForClass(sprite->m_liveType.GetClass(), first, current,
                                                  sprite->m_liveType.HasClass(current) ? 1 : 0,
                                                  sprite->m_creatureFlags, sprite->GetKit());
    if (result == 0) {
        // With the main menu on the stack in engine mode 2 the review is part of a creation. The
        // flow then re-enters as the proficiency step, which chooses its way on by class instead
        // of accepting a level change.
        if (g_engineIdentity.engineMode == 2 && uiIsMenuOnStack(kMainMenu)) {
            UpdateSpellBooksLua(sprite);
            m_nCurrentStep = kStepProficiencies;
            OnDoneButtonClick();
        } else {
            uiPopMenu(kProficienciesMenu);
            AcceptLevelChange(sprite);
            m_nOldConHitPoints = 0;
            m_nCurrentSpellLevel = 1;
            ContinueLevelChangeSpells(sprite);
        }
    } else if (result == 2) {
        ShowUnremovableItemPopup();
    } else if (result == 1 || result == 3) {
        m_nImportError = result == 1 ? 2 : 8;
        m_nCurrentStep = kStepItemPopup;
        OpenPopupChunk(result == 1 ? kRemovedItemText : kUnusableItemText, true);
    }
    // The creature may be gone after a nested done; the grant resolves it.
    if (CGameSprite* current = Character())
        GrantChosenHLAs(current);
}

// Searches downwards, so the first level with a slot is the highest one. If the table gives slots
// for levels 1 to 3 and the top is 9, levels 9 to 4 fail and 3 is returned. Without a slot or a
// game the answer is 0. Class, kit and derived stats must already be up to date.
int32_t CScreenCreateChar::HighestWizardLevel(CGameSprite* sprite, int32_t top) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    for (int32_t level = top; level >= 1; --level)
        if (game->m_ruleTables.GetMaxWizardSpells(sprite->m_liveType, sprite->m_derivedStats, sprite->GetKit(), level)
            > 0)
            return level;
    return 0;
}

// Works like the wizard search, but the table call takes no kit and hands back a bonus apart. Only
// the returned count decides; the bonus is ignored.
int32_t CScreenCreateChar::HighestPriestLevel(CGameSprite* sprite, int32_t top) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    for (int32_t level = top; level >= 1; --level) {
        int32_t bonus = 0;
        if (game->m_ruleTables.GetMaxPriestSpells(sprite->m_liveType, sprite->m_derivedStats, level, bonus) > 0)
            return level;
    }
    return 0;
}

// The shared end of the rule choices for a new character. It opens no menu: the main menu's button
// does that for the colours step.
void CScreenCreateChar::GoToColours(CGameSprite* sprite)
{
    m_nCurrentStep = kStepColours;
    GiveStartingEquipment(sprite);
}

// Finds the highest level with something to choose and opens the menu for level 1. When there is
// none, the creature goes on to the colours with its mage spells removed.
void CScreenCreateChar::StartSpellChoice(CGameSprite* sprite)
{
    sprite->RemoveAllKnownSpellsMage();
    int32_t level = 0;
    if (sprite->m_liveType.GetClass() == 21) {
        sprite->RemoveAllKnownSpellsPriest();
        // GetShamanSpellChoiceCount takes no level argument, so the loop tries each level through
        // m_nCurrentSpellLevel, from 7 down to the first that offers a choice. The earlier value
        // is kept here and put back afterwards.
        const uint8_t kept = m_nCurrentSpellLevel;
        for (int32_t n = 7; n >= 1 && level == 0; --n) {
            int32_t bonus = 0;
            if (GameGetGame()->m_ruleTables.GetMaxPriestSpells(sprite->m_liveType, sprite->m_derivedStats, n, bonus)
                <= 0)
                continue;
            m_nCurrentSpellLevel = uint8_t(n);
            if (GetShamanSpellChoiceCount(sprite) > 0)
                level = n;
        }
        m_nCurrentSpellLevel = kept;
    } else {
        level = HighestWizardLevel(sprite, 9);
    }
    if (level == 0) {
        GoToColours(sprite);
        return;
    }
    // The level must be set before the count and the list are made, as neither call is given one.
    m_nCurrentSpellLevel = 1;
    m_nMaxSpellLevel = uint8_t(level);
    SetSpellChoiceCount(sprite);
    UpdateSpellChoiceLua(sprite);
    m_nCurrentStep = kStepLevelSpells;
    uiPushMenu(kChooseSpellsMenu);
}

// Expects the level to have been raised already. While it is within the maximum the same menu
// opens again and the step stays; past it, choosing ends and memorising begins from level 1.
void CScreenCreateChar::ContinueSpellChoice(CGameSprite* sprite)
{
    if (m_nCurrentSpellLevel <= m_nMaxSpellLevel) {
        SetSpellChoiceCount(sprite);
        UpdateSpellChoiceLua(sprite);
        uiPushMenu(kChooseSpellsMenu);
        return;
    }
    m_nCurrentSpellLevel = 1;
    m_nMaxSpellLevel = uint8_t(HighestWizardLevel(sprite, 10));
    const uint8_t cls = sprite->m_liveType.GetClass();
    // Classes 21 and 19 have no memorisation menu: their memorised spells are cleared and they go
    // on to the colours.
    if (cls == 21) {
        sprite->UnmemorizeAllPriest();
        GoToColours(sprite);
    } else if (cls == 19) {
        sprite->UnmemorizeAllMage();
        GoToColours(sprite);
    } else {
        sprite->UnmemorizeAllMage();
        m_nCurrentStep = 12;
        PrepareMageMemorisation(sprite);
        UpdateMageMemorisationLua(sprite);
        uiPushMenu(kMemorizeMageMenu);
    }
}

// Priest spells are granted, not chosen. The known list is emptied and filled anew, so coming here
// again after a cancel starts from the same state, and only memorising is left to the player.
void CScreenCreateChar::StartPriestMemorisation(CGameSprite* sprite)
{
    m_nMaxSpellLevel = uint8_t(HighestPriestLevel(sprite, 10));
    m_nCurrentSpellLevel = 1;
    sprite->RemoveAllKnownSpellsPriest();
    sprite->AddKnownPriestSpells();
    m_nCurrentStep = 13;
    PreparePriestMemorisation(sprite);
    UpdatePriestMemorisationLua(sprite);
    uiPushMenu(kMemorizePriestMenu);
}

void CScreenCreateChar::StartRacialEnemy(CGameSprite* sprite)
{
    m_nCurrentStep = kStepRacialEnemy;
    // 255 means no enemy chosen, and the done check stays closed on it. An import keeps the enemy
    // it came with.
    if (m_nImportFlags == 0)
        sprite->m_baseStats.m_racialEnemy = 255;
    m_nFlowFlag = 0;
    UpdateHatedRaceListLua(sprite);
    uiPushMenu(kHatedRaceMenu);
}

// Reached with a clean equipment check or an accepted item popup. The reset comes before the new
// class is applied, and the record screen is refreshed last so that it shows the result.
void CScreenCreateChar::ApplyDualClassAndReturn(CGameSprite* sprite)
{
    uiPopMenu(kDualClassMenu);
    ResetForDualClass(sprite, uint8_t(m_nChosenDualClass & 0xFF), 1);
    ApplyDualClass(sprite, uint8_t(m_nChosenDualClass & 0xFF));
    ReturnToRecordScreen(sprite);
}

// Keeps the typed text as an override string under a reference fixed by the party slot. On the
// first use the creature is pointed at that reference; later the old override is removed before
// the new one is set.
void CScreenCreateChar::StoreBiography(CGameSprite* sprite)
{
    CStringTable* strings = GameGetStringTable();
    const uint32_t reference = kBiographyBase + uint32_t(m_nPartySlot);
    if (sprite->GetBiographyStrRef() != reference) {
        sprite->SetBiographyStrRef(reference);
    } else if (strings != nullptr) {
        CString old;
        // The fetched text is not needed; the call only tells whether there is an override to
        // remove.
        if (strings->m_overrides.Fetch(reference, old))
            strings->m_overrides.Remove(int32_t(reference));
    }
    CString text;
    CreateCharLuaGetGlobalText("createBioEdit", text);
    if (strings != nullptr)
        strings->m_overrides.Set(int32_t(reference), text.GetString());
}

void CScreenCreateChar::ReturnToRecordScreen(CGameSprite* /*changed*/)
{
    // The changed member is the one the record screen shows: its refresh
    // exports it, sets its text tokens and rebuilds the attribute table.
    if (g_pTarvonPellix == nullptr || g_pTarvonPellix->m_pScreenCharacter == nullptr)
        return;
    // The refresh comes before the switch, so the record screen is up to date when it takes over.
    g_pTarvonPellix->m_pScreenCharacter->RefreshCharacterRecord();
    SelectEngine(g_pTarvonPellix->m_pScreenCharacter);
}

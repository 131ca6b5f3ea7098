// The creation flow's other buttons: whether done may be used in a step,
// the cancel of the menu on top, the back and cancel of the main menu, and
// the main menu's button that opens the step it offers next.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/video/CVidBitmapImage.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/charscreens/VoiceSamples.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuRegistry.h"

namespace {

// The order matches the skill indexes 0 to 6 that OpenSkillStep passes to SetBaseThiefSkill.
// Moving an entry would write a value into the wrong skill.
constexpr const char* kThiefSkillColumns[7] = {"PICK_POCKETS",  "SET_TRAPS",       "OPEN_LOCKS",     "FIND_TRAPS",
                                               "MOVE_SILENTLY", "HIDE_IN_SHADOWS", "DETECT_ILLUSION"};

// A text global, trimmed on both sides, holds something.
bool EditHoldsText(const char* name)
{
    CString text;
    CreateCharLuaGetGlobalText(name, text);
    // Spaces alone count as empty, in line with the name step, which trims in the same way before
    // storing.
    text.TrimLeft();
    text.TrimRight();
    return text.GetLength() > 0;
}

// The ids 11 and 12 lie between the two ranges and are not multi-classes.
bool IsMultiClass(uint8_t cls)
{
    return (cls >= 7 && cls <= 10) || (cls >= 13 && cls <= 18);
}

// A mage whose kit is a school of magic.
bool IsSpecialistMage(const CGameSprite& sprite)
{
    // kNoKit is tested as a bit here, so a kit value with that bit set, or a kit of zero, means no
    // school.
    return sprite.m_liveType.GetClass() == 1 && (uint32_t(sprite.GetKit()) & CScreenCreateChar::kNoKit) == 0
           && sprite.GetKit() != 0;
}

void UndimMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMusicDimmed(0);
}

// A custom portrait chosen on a menu list (row index + 1) may be taken
// when its bitmap is at most 1024 by 1024; no choice (-1) always may.
bool ListedPortraitFits(const char* list, int32_t index)
{
    constexpr int kMaxSide = 1024;
    if (index == -1)
        return true;
    CString name;
    if (!CreateCharLuaGetListText(list, index + 1, name) || name.IsEmpty())
        return false;
    CVidBitmapImage bitmap(name.GetString());
    VidPoint size{};
    // An image whose dimensions cannot be read is refused. The limit is inclusive: 1024 by 1024
    // passes, 1025 by 600 does not.
    return bitmap.GetImageDimensions(size) && size.x <= kMaxSide && size.y <= kMaxSide;
}

} // namespace

bool CScreenCreateChar::IsDoneButtonClickable()
{
    // Passing null makes the other overload look up the creature itself.
    return IsDoneButtonClickable(nullptr);
}

// The gate in front of DoneAtStep: a step may be finished only when its choice has been made or
// its points are spent. Steps that need nothing answer yes together near the end, and a step not
// listed is logged and refused, so a new step needs a case here as well as in DoneAtStep.
bool CScreenCreateChar::IsDoneButtonClickable(CGameSprite* sprite)
{
    if (sprite == nullptr)
        sprite = Character();
    if (sprite == nullptr)
        return 0;
    const CAIObjectType& type = sprite->m_liveType;
    const bool engineMode2 = g_engineIdentity.engineMode == 2;
    switch (m_nCurrentStep) {
    case 0:
        return type.m_gender != 0;
    case 2:
        // The large portrait is required, and its own test is needed because ListedPortraitFits
        // accepts -1. The small one may stay at -1, and done then uses the large one for both.
        return m_nPortraitIndexLarge >= 0 && ListedPortraitFits("list_GUICG_18_2", m_nPortraitIndexLarge)
               && ListedPortraitFits("list_GUICG_18_4", m_nPortraitIndexSmall);
    case 3:
        return type.m_race != 0;
    case 4:
        return type.GetClass() != 0;
    case 5:
        // A single-class id left in the creature keeps done closed until a multi-class is picked.
        return IsMultiClass(type.GetClass());
    case 7:
        // An alignment in the creature is not enough: the menu's own global must be set as well.
        return type.m_alignment != 0 && CreateCharLuaGlobalIsSet("currentChargenAlignment");
    case kStepSkills:
        return m_nExtraSkillPoints == 0;
    case kStepRacialEnemy:
        return sprite->m_baseStats.m_racialEnemy != 255;
    case kStepLevelSpells:
        if (m_nExtraSpells != 0)
            return 0;
        // With all picks spent, a character with a kit must also have taken enough spells of its
        // school. If the school grants 1 and none was chosen, done stays closed.
        return (uint32_t(sprite->GetKit()) & kNoKit) != 0 || m_nSchoolSpellsChosen >= GetSchoolBonusSpells(sprite);
    case 12:
    case kStepDualClassSpells:
        if (m_nExtraSpells != 0)
            return 0;
        // The school's share is asked of a specialist only outside a dual class; once a dual class
        // is chosen, having no spells left to pick is enough.
        if (IsSpecialistMage(*sprite) && sprite->GetKit() >= 0 && m_nChosenDualClass == 0)
            return m_nSchoolSpellsMemorised >= GetSchoolBonusSpells(sprite);
        return 1;
    case 13:
        return m_nExtraSpells == 0;
    case kStepProficiencies:
    case kStepDualClassPoints:
        // Engine mode 2 shows skills and proficiencies in separate menus, so only the pool of the
        // open one has to be used up. Otherwise both are on one menu and both count.
        if (engineMode2)
            return uiIsMenuOnStack(kSkillsMenu) ? m_nExtraSkillPoints == 0 : m_nExtraProficiencySlots == 0;
        // What matters is whether a proficiency point can still be spent, so a remainder with
        // nowhere to go does not block the player.
        return CanSpendProficiencyPoint() == 0 && m_nExtraSkillPoints == 0;
    case kStepVoice:
        return m_nCustomSoundIndex >= 0;
    case kStepName:
        return EditHoldsText("charNameEdit");
    case kStepImport:
        return m_nImportListSelection >= 0;
    case kStepExport:
        return EditHoldsText("chargenExportCharacterEdit");
    case kStepDualClass:
        return m_nChosenDualClass != 0;
    case kStepLevelReview:
        if (CanSpendProficiencyPoint() != 0 || m_nExtraSkillPoints != 0)
            return 0;
        return m_nExtraProficiencySlots != 0 || m_bHLAsDone != 0;
    case kStepHighLevelAbilities:
        return m_bHLAsDone != 0;
    case 1:
    case 6:
    case kStepAbilities:
    case kStepColours:
    case kStepBiography:
    case kStepItemPopup:
    case kStepDualClassReady:
        return 1;
    default:
        PellixLog("You should probably handle this case");
        return 0;
    }
}

// Leaves the current step by closing its menu, dropping what was chosen or loaded for it and
// setting the step to return to. A change of an existing character mostly ends at the record
// screen instead. The creature is fetched again at the end, since undoing may have replaced it.
void CScreenCreateChar::OnCancelButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    const bool modeChange = m_nCreationMode == kModeChange;
    switch (m_nCurrentStep) {
    case 0:
        uiPopMenu(kGenderMenu);
        break;
    case 1:
        if (modeChange) {
            ReturnToRecordScreen(sprite);
            uiPushMenu(kCustomizeMenu);
        } else {
            m_nCurrentStep = 0;
            // With the gender cleared, done stays closed in step 0 until one is picked again.
            ClearGenderChoice(sprite);
            uiPushMenu(kGenderMenu);
        }
        break;
    case 2:
        uiPopMenu(kCustomPortraitMenu);
        m_nCurrentStep = kStepColours;
        delete m_pCustomPortraits;
        m_pCustomPortraits = nullptr;
        break;
    case 3:
        uiPopMenu(kRaceMenu);
        break;
    case 6:
        uiPopMenu(kKitMenu);
        m_nCurrentStep = kStepClass;
        // The class goes together with the kit, so the class menu also asks for a new choice.
        ClearClassChoice(sprite);
        uiPushMenu(kClassMenu);
        break;
    case kStepRacialEnemy:
        uiPopMenu(kHatedRaceMenu);
        RestoreCharacter(sprite);
        // Back to the step that hands out the points: those of the dual class in a change, the
        // skills in a creation.
        m_nCurrentStep = modeChange ? kStepDualClassPoints : kStepSkills;
        break;
    case kStepLevelSpells:
    case 12:
        // In a change of an existing character a cancel here does not step back; it closes the
        // spell part through FinishLevelChangeSpells.
        if (modeChange) {
            FinishLevelChangeSpells(sprite);
            break;
        }
        m_nCurrentStep = kStepSkills;
        if (sprite->m_liveType.HasClass(1) || sprite->m_liveType.HasClass(19) || sprite->m_liveType.HasClass(5))
            sprite->RemoveAllKnownSpellsMage();
        for (uint8_t priest : {3, 11, 12, 6, 21})
            if (sprite->m_liveType.HasClass(priest)) {
                sprite->RemoveAllKnownSpellsPriest();
                // One match is enough, since the call takes away the known priest spells whichever
                // of these classes led to it.
                break;
            }
        break;
    case 13:
        m_nCurrentStep = kStepSkills;
        break;
    case kStepProficiencies:
        uiPopMenu(kSkillsMenu);
        uiPopMenu(kProficienciesMenu);
        m_nCurrentStep = kStepSkills;
        // The points are dealt out again, so nothing spent before the cancel counts when the step
        // is reopened.
        SetupClassPoints(sprite);
        break;
    case kStepColours:
        // An import without a kit returns to the kit choice if its class id is 1 to 6, 11 or 12.
        // Any other creature stays in the colours step.
        if (m_nImportFlags != 0 && HasNoKit(sprite)) {
            const uint8_t cls = sprite->m_liveType.GetClass();
            if ((cls >= 1 && cls <= 6) || cls == 11 || cls == 12) {
                m_nCurrentStep = 6;
                UpdateKitListLua(sprite);
                uiPushMenu(kKitMenu);
            }
        }
        break;
    case kStepVoice:
        delete m_pCustomSounds;
        m_pCustomSounds = nullptr;
        // Does the same clean-up as finishing the voice step: samples stopped, music restored and
        // the list freed, but no voice is applied.
        StopVoiceSamples();
        UndimMusic();
        uiPopMenu(kSoundsMenu);
        uiPushMenu(kColourMenu);
        m_nCurrentStep = kStepColours;
        break;
    case kStepName:
        uiPopMenu(kNameMenu);
        break;
    case kStepImport:
        uiPopMenu(kImportMenu);
        delete m_pImportList;
        m_pImportList = nullptr;
        // Engine mode 2 returns to the step the import was opened from, which shares its field
        // with the biography. Otherwise the creation is back at the gender step.
        m_nCurrentStep = g_engineIdentity.engineMode == 2 ? m_nStepBeforeBiography : 0;
        UpdateSummaryLua(sprite);
        // In import mode there is no creation to fall back on, so the start screen takes over
        // again.
        if (m_nCreationMode == kModeImport && g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenStart)
            SelectEngine(g_pTarvonPellix->m_pScreenStart);
        break;
    case kStepExport:
        uiPopMenu(kExportMenu);
        delete m_pImportList;
        m_pImportList = nullptr;
        break;
    case kStepBiography:
        m_nCurrentStep = m_nStepBeforeBiography;
        uiPopMenu(kBiographyMenu);
        break;
    case kStepCharacterFile:
        uiPopMenu(kCharacterSelectMenu);
        OnPrerollCancelButtonClick();
        break;
    case kStepItemPopup:
        // The counterpart of accepting the popup, with the same codes: 2 and 8 undo the level
        // raise, while 4 and 9 leave the dual class and return to the record screen.
        if (m_nImportError == 2 || m_nImportError == 8) {
            UndoLevelChange(sprite);
        } else if (m_nImportError == 4 || m_nImportError == 9) {
            uiPopMenu(kDualClassMenu);
            ReturnToRecordScreen(sprite);
        } else {
            PellixLog("Unhandled error state: %d", int(m_nImportError));
        }
        break;
    case kStepDualClass:
        // While the class menu is still on the stack the dual-class menu below it stays open.
        if (!uiIsMenuOnStack(kClassMenu)) {
            uiPopMenu(kDualClassMenu);
            ReturnToRecordScreen(sprite);
        }
        break;
    case kStepDualClassPoints:
        SetupClassPoints(sprite);
        // Cancelling takes two stages: with the points menu open it only closes that menu, and the
        // next cancel goes back to the class choice.
        if (uiIsMenuOnStack(kProficienciesMenu))
            uiPopMenu(kProficienciesMenu);
        else
            m_nCurrentStep = kStepDualClass;
        break;
    case kStepDualClassSpells:
        m_nCurrentStep = kStepDualClassPoints;
        uiPopMenu(kChooseSpellsMenu);
        break;
    case kStepDualClassReady:
        m_nCurrentStep = kStepDualClassPoints;
        break;
    case kStepLevelReview:
        // A level raise of an existing character is taken back as a whole, while in a creation
        // only the points are reset and the skills step is offered again.
        if (modeChange) {
            UndoLevelChange(sprite);
        } else {
            uiPopMenu(kProficienciesMenu);
            m_nCurrentStep = kStepSkills;
            SetupClassPoints(sprite);
        }
        break;
    default:
        PellixLog("You probably want to handle this case: %d", int(m_nCurrentStep));
        break;
    }
    if (CGameSprite* current = Character())
        UpdateSummaryLua(current);
}

// Goes back one choice on the main menu. Clearing the choice being returned to makes the player
// pick again, because the done check then finds it empty.
void CScreenCreateChar::OnMainBackButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    switch (m_nCurrentStep) {
    case 0:
        // Nothing lies before the first step, so back either cancels or, in engine mode 2 outside
        // pregeneration, just closes the main menu. It returns without touching the summary, as
        // the creation may have ended.
        if (g_engineIdentity.engineMode != 2 || GetEngineState() == kModePregenerate)
            OnMainCancelButtonClick();
        else
            uiPopMenu(kMainMenu);
        return;
    case 3:
        ClearGenderChoice(sprite);
        m_nCurrentStep = 0;
        break;
    case kStepClass:
        ClearRaceChoice(sprite);
        m_nCurrentStep = 3;
        break;
    case 7:
        ClearClassChoice(sprite);
        m_nCurrentStep = kStepClass;
        break;
    case kStepAbilities:
        ClearAlignmentChoice(sprite);
        m_nCurrentStep = 7;
        break;
    case kStepColours:
        // Engine mode 2 restores the saved creature and returns to the skills. Otherwise the case
        // falls through and goes back as far as the abilities, with a new roll.
        if (g_engineIdentity.engineMode == 2) {
            RestoreCharacter(sprite);
            m_nCurrentStep = kStepSkills;
            break;
        }
        [[fallthrough]];
    case kStepSkills:
        RollAbilities(sprite, 0);
        ClearStoredRoll();
        m_nCurrentStep = kStepAbilities;
        break;
    case kStepName:
        m_nCurrentStep = kStepColours;
        break;
    case kStepSummary:
    case kStepExport:
        ShowNameEditor(sprite);
        m_nCurrentStep = kStepName;
        break;
    default:
        PellixLog("You probably want to handle this case: %d", int(m_nCurrentStep));
        break;
    }
    if (CGameSprite* current = Character())
        UpdateSummaryLua(current);
}

// Past the first step this starts the creation over instead of closing it. The import and
// dual-class state must be cleared before StartNewCharacter, or the new creature would be handled
// as an import by the steps that test m_nImportFlags. Slot and mode are kept.
void CScreenCreateChar::OnMainCancelButtonClick()
{
    if (m_nCurrentStep <= 0) {
        OnPrerollCancelButtonClick();
        return;
    }
    ReleaseSavedStats();
    DiscardCharacter();
    m_nImportFlags = 0;
    m_nImportValue = 0;
    m_nDualClass = 0;
    m_nKitBeforeDual = kNoKit;
    StartNewCharacter(m_nPartySlot, m_nCreationMode);
    if (CGameSprite* sprite = Character())
        UpdateSummaryLua(sprite);
}

bool CScreenCreateChar::IsMainBackButtonClickable()
{
    if (Character() == nullptr)
        return 0;
    // An import cannot go back before the voice step. The test compares step numbers, so it
    // depends on their order.
    return m_nImportFlags != 0 && m_nCurrentStep < kStepVoice ? 0 : 1;
}

bool CScreenCreateChar::IsChargenComplete()
{
    if (Character() == nullptr)
        return 0;
    // Also a comparison by number: a step numbered above kStepName counts as complete, which
    // matters when adding one.
    return m_nCurrentStep > kStepName ? 1 : 0;
}

// Opens the menu of the step the flow has reached; DoneAtStep and the back button only set that
// step. Lists and texts are filled before their menu is pushed, and gender and race are cleared
// first so that done waits for a new pick.
void CScreenCreateChar::OnMenuButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    switch (m_nCurrentStep) {
    case 0:
        ClearGenderChoice(sprite);
        uiPushMenu(kGenderMenu);
        break;
    case 3:
        ClearRaceChoice(sprite);
        UpdateRaceListLua();
        uiPushMenu(kRaceMenu);
        break;
    case kStepClass:
        UpdateClassListLua(sprite);
        uiPushMenu(kClassMenu);
        break;
    case 7:
        UpdateAlignmentListLua(sprite);
        uiPushMenu(kAlignmentMenu);
        break;
    case kStepAbilities:
        UpdateAbilitiesLua(sprite);
        uiPushMenu(kAbilitiesMenu);
        break;
    case kStepSkills:
        OpenSkillStep(sprite);
        break;
    case kStepColours:
        uiPushMenu(kColourMenu);
        break;
    case kStepName:
        UpdateNameLua(sprite);
        uiPushMenu(kNameMenu);
        break;
    case kStepDualClass:
        // Zero keeps done closed until a class is picked from the list.
        m_nChosenDualClass = 0;
        UpdateDualClassListLua(sprite);
        uiPushMenu(kClassMenu);
        break;
    case kStepDualClassPoints:
        SetupDualClassPoints(sprite);
        UpdateProficienciesLua(sprite);
        uiPushMenu(kProficienciesMenu);
        break;
    default:
        PellixLog("You should probably handle this: %d", int(m_nCurrentStep));
        break;
    }
}

// Prepares the skills in one of two ways. A creature that already has the start experience goes to
// the ordinary proficiency step. Other creatures are raised to it and review their points as after
// a level gain. An import at full level skips the first way unless the session asks for skills to
// be redone.
void CScreenCreateChar::OpenSkillStep(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const bool engineMode2 = g_engineIdentity.engineMode == 2;
    const bool expansion = game->m_bMissionPack25 != 0;
    const bool savedGameImport = m_nImportFlags != 0 && m_nImportKind >= kImportAtFullLevel;
    CNetwork* network = GameGetNetwork();
    // Bit 0 of the session's import setting decides, and only in a multiplayer game.
    const bool sessionRedoesSkills = network != nullptr && network->IsMultiplayer()
                                     && (game->m_multiplayerSettings.GetImportSetting() & 1) != 0;
    if (!savedGameImport || sessionRedoesSkills) {
        // The thief skills start again from their class values.
        const CRuleTables& rules = game->m_ruleTables;
        const uint8_t cls = sprite->m_liveType.GetClass();
        for (int i = 0; i < 7; ++i) {
            const int32_t base = rules.GetClassSkillValue(sprite, kThiefSkillColumns[i]);
            // The scale is a percentage and the division drops fractions: a base of 20 at 150
            // gives 30, and 15 at 50 gives 7.
            sprite->SetBaseThiefSkill(i, base * rules.GetThiefSkillScale(sprite, kThiefSkillColumns[i], cls) / 100);
        }
        // Taken after the base values are written and before any point is spent, so it holds the
        // starting values of this step.
        for (int i = 0; i < 7; ++i)
            m_nOldThiefSkills[i] = sprite->GetThiefSkill(i, 1);
        const uint32_t xp = sprite->m_baseStats.m_xp;
        // The threshold is START_XP without the expansion and START_MP_XP with it. In engine mode
        // 2 with the expansion neither half can be true, so that case goes on to the raise below.
        if ((xp >= uint32_t(START_XP) && !expansion) || (!engineMode2 && xp >= uint32_t(START_MP_XP) && expansion)) {
            m_nCurrentStep = kStepProficiencies;
            SetupClassPoints(sprite);
            UpdateProficienciesLua(sprite);
            // Engine mode 2 begins with the skills if there are points for them; done on that menu
            // then brings up the proficiencies.
            uiPushMenu(engineMode2 && m_nExtraSkillPoints != 0 ? kSkillsMenu : kProficienciesMenu);
            return;
        }
    }
    // With a start experience of zero there is nothing to raise to, except in engine mode 2 with
    // the expansion, which has its own value.
    if (START_XP == 0 && !(engineMode2 && START_MP_XP != 0 && expansion))
        return;
    // A dual-classed creature is not raised here unless it came in at full level;
    // DoneAtProficiencies does it for a creature with m_nDualClass set.
    if (m_nDualClass != 0 && !savedGameImport)
        return;
    // A character below the start experience is raised to it and reviews
    // its proficiencies as after a level raise.
    sprite->RegrantClassAbilities(true, false, uint32_t(sprite->GetKit()), 0, 0);
    RaiseToStartExperience(sprite, expansion ? START_MP_XP : START_XP);
    m_nCurrentStep = kStepLevelReview;
    // Has to follow the raise, because the levels gained by it are what the review hands out
    // points for.
    ComputeLevelChange(sprite);
    UpdateProficienciesLua(sprite);
    uiPushMenu(engineMode2 ? kLevelUpProficienciesMenu : kProficienciesMenu);
}

#pragma once
// The game options: one plain record that every part of the game reads its
// switches, levels, volumes and difficulty from. The game object fills it
// from the settings store and writes it back (CVasGameOptions.cpp); the
// application fills the "Program Options" part. The menus reach the fields
// by these names and, in the option menus, by option number within a group.

#include <cstdint>

class CGameOptions {
public:
    static constexpr int kAutomatedCount = 14;
    // The automated speed adjustment's values by index of m_automatedState
    // (and of their thresholds).
    enum : int {
        kAutomatedTranslucentShadows = 0,
        kAutomatedVeryLowPerformance = 1,
        kAutomatedLowPerformance = 2,
        kAutomatedDisableBrightest = 3,
        kAutomatedLimitTransparency = 4,
        kAutomatedCastingGlows = 5,
        kAutomatedVEFVidCells = 6,
        kAutomatedMidLevelBrighten = 7,
        kAutomatedHighLevelBrighten = 8,
        kAutomatedFootSteps = 9,
        kAutomatedAttackSounds = 10,
        kAutomated3DAnimations = 11,
        kAutomatedVVCSounds = 12,
        kAutomatedFasterBlur = 13,
    };
    // A value's state while nothing is lowered: 1 for the features that
    // are on (shadows, brightening, foot steps, attack sounds, 3D
    // animations), 0 for the flags that turn something off.
    static constexpr int32_t AutomatedNeutral(int index)
    {
        return index == kAutomatedTranslucentShadows || index == kAutomatedMidLevelBrighten ||
                       index == kAutomatedHighLevelBrighten || index == kAutomatedFootSteps ||
                       index == kAutomatedAttackSounds || index == kAutomated3DAnimations
                   ? 1
                   : 0;
    }
    // Values of m_guiFeedBackLevel.
    static constexpr int32_t CGAMEOPTIONS_GUIFEEDBACK_LOWEST = 1;
    static constexpr int32_t CGAMEOPTIONS_GUIFEEDBACK_LOW = 2;
    static constexpr int32_t CGAMEOPTIONS_GUIFEEDBACK_MEDIUM = 3;
    static constexpr int32_t CGAMEOPTIONS_GUIFEEDBACK_HIGH = 4;
    static constexpr int32_t CGAMEOPTIONS_GUIFEEDBACK_HIGHEST = 6;

    // The option menus' table (CGameOptionsTable.cpp): each (group, number)
    // pair of groups 6 to 10 reads a field as its menu control shows it (a
    // slider step, an index, a bit) and changes it the way the control
    // means, applying it at once where the game shows it (the mixer's
    // volumes, the sprite program's blur, the view's zoom, the settings
    // store for "Scale UI" and "Cloud Saves Enabled"). Pairs outside the
    // table read 0 and change nothing. Reading a voice or music volume also
    // pushes the volumes to the mixer, as the sound menu expects on opening.
    void SetOptionValue(int nOption, int nValue, int nGroup);
    int GetOptionValue(int nOption, int nGroup) const;
    // The volume slider's 40 steps over percent, and back.
    static int32_t VolumeToStep(int32_t percent);
    static int32_t StepToVolume(int32_t step);

    // Selection 1 to 7 sets the multiplier and level (-50, 1), (-50, 1),
    // (-25, 2), (0, 3), (50, 4), (100, 5), (100, 5); with applyModes (outside
    // engine mode 2 only while nightmare mode is off) 1 turns story mode on,
    // 7 nightmare mode, any other both off. Then the session copy of the
    // multiplier follows (the host of a session first shows every player
    // the new difficulty's name), the global "GameDifficulty" takes the
    // selection, the host sends the session settings again, and story or
    // nightmare mode force their multiplier.
    void SetDifficulty(int32_t nSelection, int32_t bApplyModes);
    // Without ignoreModes: 1 in story mode, 5 in nightmare mode; else the
    // level.
    int32_t GetEffectiveDifficulty(int32_t bIgnoreModes) const;
    // The selection a new game of engine mode 2 is set to: 1 in story mode,
    // else 7 in nightmare mode, else the one given.
    int32_t GetModeSelection(int32_t otherwise) const { return m_bStoryMode ? 1 : m_bNightmareMode ? 7 : otherwise; }
    // Each sets its flag and its global variable (QV_STORY_MODE,
    // QV_NIGHTMARE_MODE) with the message that tells every machine; the
    // host of a session also sends every player its difficulty flags, and
    // shows everyone the story mode's name when it is switched on.
    void SetStoryMode(int32_t bOn);
    void SetNightmareMode(int32_t bOn);
    // The host of a session sends its difficulty flags to every player.
    static void SendModesToPlayers();

    int32_t m_gore = 0;
    int32_t m_bMemoryAccess = 0;
    int32_t m_scrollSpeed = 0;
    int32_t m_displayVerbalText = 0;
    int32_t m_guiFeedBackLevel = 0;
    int32_t m_nLocatorFeedbackLevel = 0;
    int32_t m_soundMusicVolume = 0;
    int32_t m_soundFXVolume = 0;
    int32_t m_soundDialogVolume = 0;
    int32_t m_soundAmbientVolume = 0;
    int32_t m_soundMovieVolume = 0;
    int32_t m_soundFootStepsOn = 0;
    // Set at start; the frame-rate watchdog clears it to spare the mixer.
    int32_t m_bAutomatedFootSteps = 1;
    int32_t m_bAutomatedAttackSounds = 1;
    int32_t m_soundVoicesNo = 0;
    int32_t m_nBrightnessCorrection = 0;
    int32_t m_nFontZoom = 0;
    float m_fSpriteBlurAmount = 0;
    int32_t m_graphicsTranslucentShadows = 0;
    int32_t m_graphicsForceMirroringOff = 0;
    int32_t m_graphicsTranslucentEffects = 0;
    int32_t m_toolTips = 0;
    int32_t m_nBoredTime = 0;
    int32_t m_nCommandSoundsFrequency = 0;
    int32_t m_nSelectionSoundsFrequency = 0;
    int32_t m_bAlwaysDither = 0;
    int32_t m_nKeyBoardScrollAmount = 0;
    int32_t m_nEffectTextLevel = 0;
    int32_t m_nTutorialState = 0;
    int32_t m_nAttackSounds = 0;
    int32_t m_nAutoPauseState = 0;
    int32_t m_bAutoPauseCenter = 0;
    // The difficulty percentage (negative on the easier levels), and the
    // copy read while a session is active.
    int32_t m_nDifficultyMultiplier = 0;
    int32_t m_nMPDifficultyMultiplier = 0;
    int32_t m_bSuppressExtraDifficultyDamage = 0;
    // Creatures not allied with the party never break morale; only in
    // engine mode 2, forced off elsewhere.
    int32_t m_bNonAlliesKeepMorale = 0;
    int32_t m_bRangedWeaponSwitching = 0;
    int32_t m_bNoDifficultyXPBonus = 0;
    int32_t m_bInfravision = 0;
    int32_t m_bStupidQuickItemStuff = 0;
    int32_t m_bWeatherEnabled = 0;
    int32_t m_bCheatsEnabled = 0;
    int32_t m_bEnvironmentalAudio = 0;
    int32_t m_bRestHealParty = 0;
    int32_t m_bTerrainHugging = 0;
    int32_t m_bHPOverHead = 0;
    int32_t m_bDebugMode = 0;
    int32_t m_bUIEditMode = 0;
    int32_t m_bCloudSavesEnabled = 0;
    int32_t m_bNeverShowNuisanceWem = 0;
    int32_t m_nActiveCampaign = 0;
    int32_t m_bDeveloperMode = 0;
    int32_t m_bForceDialogPause = 0;
    int32_t m_bUse3dAnimations = 0;
    int32_t m_bCriticalHitScreenShake = 0;
    int32_t m_bHotkeysOnToolTips = 0;
    int32_t m_bVeryLowPerformance = 0;
    int32_t m_bDisplayExtraCombatInfo = 0;
    uint16_t m_nAreaEffectsDensity = 0;
    int32_t m_bDuplicateFloatingText = 0;
    uint8_t m_nTilesPrecachePercent = 0;
    int32_t m_bColorCircles = 0;
    int32_t m_bClassicSelectionCircles = 0;
    int32_t m_nCombatUI = 0;
    int32_t m_bOverConfirmEverything = 0;
    int32_t m_bShowLearnableSpells = 0;
    int32_t m_bShowTriggersOnTab = 0;
    int32_t m_bShowBlackSpace = 0;
    int32_t m_bNearestNeighbourScaling = 0;
    int32_t m_bShowAOE = 0;
    int32_t m_bDisableCastingGlows = 0;
    int32_t m_bLowMemSounds1 = 0;
    int32_t m_bLowMemSounds2 = 0;
    int32_t m_bDisableVEFVidCells = 0;
    int32_t m_bDisableDisplayText = 0;
    int32_t m_bMidLevelBrighten = 0;
    int32_t m_bHighLevelBrighten = 0;
    uint16_t m_nAreaEffectsRefreshProb = 0;
    int32_t m_bEnhancedPathSearch = 0;
    int32_t m_bPausingMap = 0;
    int32_t m_bExtraFeedback = 0;
    int32_t m_bFilterGames = 0;
    int32_t m_bAllLearnSpellInfo = 0;
    int32_t m_bDisableStaticsDuringCombat = 0;
    int32_t m_bDisableFootStepsDuringCombat = 0;
    int32_t m_bDisablePlacedSoundsDuringCombat = 0;
    int32_t m_bSuperAtomicSpeedFightingAction = 0;
    int32_t m_bAutomatedSpeedAdjustment = 0;
    // Per feature of the automated speed adjustment: whether it is in
    // force, and the frame-rate percentage below which it changes.
    int32_t m_automatedState[kAutomatedCount] = {};
    int32_t m_automatedThresholds[kAutomatedCount] = {};
    int32_t m_bFullyDisableNonVisibleDuringCombat = 0;
    int32_t m_bDisableVVCSounds = 0;
    int32_t m_bFasterBlur = 0;
    int32_t m_nSmartRadius = 0;
    int32_t m_bScaleUI = 0;
    int32_t m_nRenderActions = 0;
    int32_t m_bConfirmDialog = 0;
    int32_t m_bHardwareMouseCursor = 0;
    int32_t m_bShowCharacterHP = 0;
    // "Maximum HP": every hit die rolls its maximum.
    int32_t m_bMaximumHP = 0;
    // Mirror the game's globals QV_STORY_MODE and QV_NIGHTMARE_MODE.
    int32_t m_bStoryMode = 0;
    int32_t m_bNightmareMode = 0;
    int32_t m_bNightmareBonusGold = 0;
    int32_t m_bNightmareBonusXP = 0;
    int32_t m_bAltThiefSneakAttack = 0;
    int32_t m_bClericRangerSpells = 0;
    int32_t m_bShowDateOnPause = 0;
    int32_t m_bDisableCosmeticAttacks = 0;
    int32_t m_bJournalPopups = 0;
    int32_t m_bRenderTravelRegions = 0;
    // Debug views of the area's search map.
    int32_t m_bRenderSearchMap = 0;
    int32_t m_bRenderDynamicSearchMap = 0;
    int32_t m_bRenderFrameTimes = 0;
    int32_t m_bZoomLock = 0;
    int32_t m_bDisableBanters = 0;
    int32_t m_nRenderPath = 0;
    int32_t m_bEnableFog = 0;
    int32_t m_bUseSpriteOutlines = 0;
    int32_t m_bUseCharacterHighlights = 0;
    int32_t m_bGreyscaleOnPause = 0;
    int32_t m_bShortPregenDescription = 0;
    int32_t m_nStringBuffer = 0;
    int32_t m_bRenderExploredMap = 0;
    int32_t m_bBackend = 0;
    int32_t m_bEnableChatMenu = 0;
    int32_t m_bExpireTrapHighlights = 0;
    int32_t m_nDifficultyLevel = 0;

    // Kept beside the record: the path-search node count the application
    // writes back.
    int32_t m_nPathSearchNodes = 32000;
};

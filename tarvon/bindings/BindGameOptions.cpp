// The options record as Lua sees it: 50 fields that the option menus read
// and write directly, each touched alone (nothing is saved, applied or
// announced from here), and the levels of m_guiFeedBackLevel.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/game/CGameOptions.h"

using namespace bindkit;

namespace {

// A word holding a truth value, read and assigned as a signed number that
// menus compare with 0 and 1.
using Flag = Int;

using Options = CGameOptions;
// Each row ties a Lua name to a member and to the kind Lua sees it as. The kind matters to
// scripts: a Boolean such as m_bConfirmDialog arrives as true or false, but a Flag such as
// m_bWeatherEnabled arrives as a number, and Lua counts 0 as true. So "if
// options.m_bWeatherEnabled then" runs its branch even when the word is 0, and a menu has to
// compare with 0 instead. The same goes for the m_b fields bound as Unsigned, such as
// m_bInfravision. Changing a kind therefore changes what existing menu conditions mean.
constexpr BindRow kGameOptionsRows[] = {
    Field<Options, "m_gore", &Options::m_gore, Unsigned>(),
    Field<Options, "m_scrollSpeed", &Options::m_scrollSpeed, Unsigned>(),
    Field<Options, "m_displayVerbalText", &Options::m_displayVerbalText, Unsigned>(),
    Field<Options, "m_guiFeedBackLevel", &Options::m_guiFeedBackLevel, Unsigned>(),
    Field<Options, "m_soundMusicVolume", &Options::m_soundMusicVolume, Unsigned>(),
    Field<Options, "m_soundFXVolume", &Options::m_soundFXVolume, Unsigned>(),
    Field<Options, "m_soundDialogVolume", &Options::m_soundDialogVolume, Unsigned>(),
    Field<Options, "m_soundMovieVolume", &Options::m_soundMovieVolume, Unsigned>(),
    Field<Options, "m_soundFootStepsOn", &Options::m_soundFootStepsOn, Unsigned>(),
    Field<Options, "m_soundVoicesNo", &Options::m_soundVoicesNo, Unsigned>(),
    Field<Options, "m_graphicsTranslucentShadows", &Options::m_graphicsTranslucentShadows, Unsigned>(),
    Field<Options, "m_graphicsForceMirroringOff", &Options::m_graphicsForceMirroringOff, Unsigned>(),
    Field<Options, "m_graphicsTranslucentEffects", &Options::m_graphicsTranslucentEffects, Unsigned>(),
    Field<Options, "m_toolTips", &Options::m_toolTips, Unsigned>(),
    Field<Options, "m_nBoredTime", &Options::m_nBoredTime, Unsigned>(),
    Field<Options, "m_nCommandSoundsFrequency", &Options::m_nCommandSoundsFrequency, Unsigned>(),
    Field<Options, "m_bAlwaysDither", &Options::m_bAlwaysDither, Unsigned>(),
    Field<Options, "m_nKeyBoardScrollAmount", &Options::m_nKeyBoardScrollAmount, Unsigned>(),
    Field<Options, "m_nEffectTextLevel", &Options::m_nEffectTextLevel, Unsigned>(),
    Field<Options, "m_nTutorialState", &Options::m_nTutorialState, Unsigned>(),
    Field<Options, "m_nAttackSounds", &Options::m_nAttackSounds, Unsigned>(),
    Field<Options, "m_nAutoPauseState", &Options::m_nAutoPauseState, Unsigned>(),
    Field<Options, "m_bAutoPauseCenter", &Options::m_bAutoPauseCenter, Unsigned>(),
    Field<Options, "m_nDifficultyMultiplier", &Options::m_nDifficultyMultiplier, Int>(),
    Field<Options, "m_nMPDifficultyMultiplier", &Options::m_nMPDifficultyMultiplier, Int>(),
    Field<Options, "m_bInfravision", &Options::m_bInfravision, Unsigned>(),
    Field<Options, "m_bStupidQuickItemStuff", &Options::m_bStupidQuickItemStuff, Unsigned>(),
    Field<Options, "m_bWeatherEnabled", &Options::m_bWeatherEnabled, Flag>(),
    Field<Options, "m_bCheatsEnabled", &Options::m_bCheatsEnabled, Flag>(),
    Field<Options, "m_bEnvironmentalAudio", &Options::m_bEnvironmentalAudio, Flag>(),
    Field<Options, "m_bRestHealParty", &Options::m_bRestHealParty, Flag>(),
    Field<Options, "m_bTerrainHugging", &Options::m_bTerrainHugging, Flag>(),
    Field<Options, "m_bHPOverHead", &Options::m_bHPOverHead, Flag>(),
    Field<Options, "m_bDebugMode", &Options::m_bDebugMode, Flag>(),
    Field<Options, "m_bForceDialogPause", &Options::m_bForceDialogPause, Flag>(),
    Field<Options, "m_bUse3dAnimations", &Options::m_bUse3dAnimations, Flag>(),
    Field<Options, "m_bCriticalHitScreenShake", &Options::m_bCriticalHitScreenShake, Flag>(),
    Field<Options, "m_bHotkeysOnToolTips", &Options::m_bHotkeysOnToolTips, Flag>(),
    Field<Options, "m_bVeryLowPerformance", &Options::m_bVeryLowPerformance, Flag>(),
    Field<Options, "m_bDisplayExtraCombatInfo", &Options::m_bDisplayExtraCombatInfo, Flag>(),
    Field<Options, "m_nAreaEffectsDensity", &Options::m_nAreaEffectsDensity, Short>(),
    Field<Options, "m_bDuplicateFloatingText", &Options::m_bDuplicateFloatingText, Flag>(),
    Field<Options, "m_bConfirmDialog", &Options::m_bConfirmDialog, Boolean>(),
    Field<Options, "m_bRenderFrameTimes", &Options::m_bRenderFrameTimes, Boolean>(),
    Field<Options, "m_bDisableCastingGlows", &Options::m_bDisableCastingGlows, Flag>(),
    Field<Options, "m_bLowMemSounds1", &Options::m_bLowMemSounds1, Flag>(),
    Field<Options, "m_bLowMemSounds2", &Options::m_bLowMemSounds2, Flag>(),
    Field<Options, "m_bDisableVEFVidCells", &Options::m_bDisableVEFVidCells, Flag>(),
    Field<Options, "m_bDisableDisplayText", &Options::m_bDisableDisplayText, Flag>(),
    Field<Options, "m_nAreaEffectsRefreshProb", &Options::m_nAreaEffectsRefreshProb, Short>(),
};

// There is no level 5.
constexpr BindRow kFeedbackConstantRows[] = {
    ModuleConstant<"CGAMEOPTIONS_GUIFEEDBACK_LOWEST", 1>(),
    ModuleConstant<"CGAMEOPTIONS_GUIFEEDBACK_LOW", 2>(),
    ModuleConstant<"CGAMEOPTIONS_GUIFEEDBACK_MEDIUM", 3>(),
    ModuleConstant<"CGAMEOPTIONS_GUIFEEDBACK_HIGH", 4>(),
    ModuleConstant<"CGAMEOPTIONS_GUIFEEDBACK_HIGHEST", 6>(),
};

} // namespace

// Scripts get this record from CVasGame's GetOptions. The rows become tolua variables with a
// getter and a setter, so a menu writes options.m_gore = 1 rather than calling a method. The names
// are strings that the compiler does not compare with the members or the menus: after a renaming
// here, a menu that reads the old name finds no getter and gets nil, with no error at that point.
constinit const BindClassTable kBindGameOptions = {"CGameOptions", "", kGameOptionsRows};
// With a null name the levels become names of the root module, not members of CGameOptions, so a
// menu writes options.m_guiFeedBackLevel = CGAMEOPTIONS_GUIFEEDBACK_HIGHEST and stores 6. The
// values have a gap after HIGH: adding one to 4 gives 5, which no name stands for, and HIGHEST is
// not the number of levels. Code that steps through the levels needs to go by the names.
constinit const BindClassTable kBindFeedbackConstants = {nullptr, nullptr, kFeedbackConstantRows};

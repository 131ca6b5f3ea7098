// The game object as Lua sees it: the world clock with its times of day,
// and the options record whose fields the option menus read and write.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CTimerWorld.h"
#include "tarvon/game/CVasGame.h"

#include <tolua.h>

#include <cstdio>
#include <type_traits>

namespace {

// e:GetObjectGame() -> CVasGame
int GetObjectGame(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetObjectGame", &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "GetObjectGame");
    tolua_pushusertype(L, application->m_pGame, "CVasGame");
    return 1;
}

// The checks raise a Lua error, which does not return.
CVasGame* CheckedGame(lua_State* L, const char* name, int numbers = 0)
{
    tolua_Error error;
    bool valid = tolua_isusertype(L, 1, "CVasGame", 0, &error);
    for (int i = 0; valid && i < numbers; ++i)
        valid = tolua_isnumber(L, 2 + i, 0, &error);
    if (!valid || !tolua_isnoobj(L, 2 + numbers, &error)) {
        BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* game = static_cast<CVasGame*>(tolua_tousertype(L, 1, nullptr));
    if (!game)
        BindRaiseInvalidSelf(L, name);
    return game;
}

// game:GetWorldTimer() -> CTimerWorld
int GetWorldTimer(lua_State* L)
{
    CVasGame* game = CheckedGame(L, "GetWorldTimer");
    tolua_pushusertype(L, game->GetWorldTimer(), "CTimerWorld");
    return 1;
}

// The second registration of the same name, which replaces the first: it
// hands every call to the first wrapper, so a failed check gives the first
// one's message.
int GetWorldTimerAgain(lua_State* L)
{
    return GetWorldTimer(L);
}

// game:GetOptions() -> CGameOptions
int GetOptions(lua_State* L)
{
    CVasGame* game = CheckedGame(L, "GetOptions");
    tolua_pushusertype(L, &game->m_options, "CGameOptions");
    return 1;
}

// game:GetJournalOpenable() -> boolean
int GetJournalOpenable(lua_State* L)
{
    CVasGame* game = CheckedGame(L, "GetJournalOpenable");
    tolua_pushboolean(L, game->GetJournalOpenable() ? 1 : 0);
    return 1;
}

// game:GetPaletteSize(location) -> the number of colour choices, -1 for none
int GetPaletteSize(lua_State* L)
{
    CVasGame* game = CheckedGame(L, "GetPaletteSize", 1);
    tolua_pushnumber(L, double(game->GetPaletteSize(int32_t(tolua_tonumber(L, 2, 0)))));
    return 1;
}

// The clock's times of day: read without an object.
template <uint32_t Value>
int TimeConstant(lua_State* L)
{
    tolua_pushnumber(L, double(Value));
    return 1;
}

CTimerWorld* CheckedTimer(lua_State* L, const char* name, int arguments)
{
    tolua_Error error;
    bool valid = tolua_isusertype(L, 1, "CTimerWorld", 0, &error);
    for (int i = 0; valid && i < arguments; ++i)
        valid = tolua_isnumber(L, 2 + i, 0, &error);
    if (!valid || !tolua_isnoobj(L, 2 + arguments, &error)) {
        BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* timer = static_cast<CTimerWorld*>(tolua_tousertype(L, 1, nullptr));
    if (!timer)
        BindRaiseInvalidSelf(L, name);
    return timer;
}

// timer:AdvanceCurrentTime(time of day)
int AdvanceCurrentTime(lua_State* L)
{
    CTimerWorld* timer = CheckedTimer(L, "AdvanceCurrentTime", 1);
    timer->AdvanceCurrentTime(BindToUInt32(tolua_tonumber(L, 2, 0)));
    return 0;
}

// timer:GetCurrentTime() -> ticks, as a signed number
int GetCurrentTime(lua_State* L)
{
    CTimerWorld* timer = CheckedTimer(L, "GetCurrentTime", 0);
    tolua_pushnumber(L, double(int32_t(timer->GetCurrentTime())));
    return 1;
}

// timer:GetCurrentHour() -> 0..23
int GetCurrentHour(lua_State* L)
{
    CTimerWorld* timer = CheckedTimer(L, "GetCurrentHour", 0);
    tolua_pushnumber(L, double(uint8_t(timer->GetCurrentHour())));
    return 1;
}

// The options record's fields, each touched alone: nothing is saved,
// applied or announced from here.
enum class Kind { kUnsigned, kSigned, kUnsigned16, kBooleanWord };

CGameOptions* CheckedOptions(lua_State* L, const char* name)
{
    auto* options = static_cast<CGameOptions*>(tolua_tousertype(L, 1, nullptr));
    if (!options) {
        char message[96];
        snprintf(message, sizeof message, "invalid 'self' in accessing variable '%s'", name);
        tolua_error(L, message, nullptr);
    }
    return options;
}

template <auto Member, Kind K>
struct OptionField {
    static const char* s_name;
    static int Get(lua_State* L)
    {
        CGameOptions* options = CheckedOptions(L, s_name);
        const auto value = options->*Member;
        switch (K) {
        case Kind::kUnsigned: tolua_pushnumber(L, double(uint32_t(value))); break;
        case Kind::kSigned: tolua_pushnumber(L, double(int32_t(value))); break;
        case Kind::kUnsigned16: tolua_pushnumber(L, double(uint16_t(value))); break;
        case Kind::kBooleanWord: tolua_pushboolean(L, value != 0 ? 1 : 0); break;
        }
        return 1;
    }
    static int Set(lua_State* L)
    {
        CGameOptions* options = CheckedOptions(L, s_name);
        tolua_Error error;
        const bool valid =
            K == Kind::kBooleanWord ? tolua_isboolean(L, 2, 0, &error) : tolua_isnumber(L, 2, 0, &error);
        if (!valid) {
            tolua_error(L, "#vinvalid type in variable assignment.", &error);
            return 0;
        }
        using Value = std::remove_reference_t<decltype(options->*Member)>;
        if (K == Kind::kBooleanWord)
            options->*Member = Value(tolua_toboolean(L, 2, 0) ? 1 : 0);
        else
            options->*Member = Value(BindToUInt32(tolua_tonumber(L, 2, 0)));
        return 0;
    }
};
template <auto Member, Kind K>
const char* OptionField<Member, K>::s_name = "";

template <auto Member, Kind K>
void RegisterOption(lua_State* L, const char* name)
{
    OptionField<Member, K>::s_name = name;
    tolua_variable(L, name, &OptionField<Member, K>::Get, &OptionField<Member, K>::Set);
}

} // namespace

void BindRegisterApplicationGame(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetObjectGame", GetObjectGame);
    tolua_endmodule(L);
}

void BindRegisterGame(lua_State* L)
{
    tolua_cclass(L, "CVasGame", "CVasGame", "", nullptr);
    tolua_beginmodule(L, "CVasGame");
    tolua_function(L, "GetWorldTimer", GetWorldTimer);
    tolua_function(L, "GetOptions", GetOptions);
    tolua_function(L, "GetWorldTimer", GetWorldTimerAgain);
    tolua_function(L, "GetJournalOpenable", GetJournalOpenable);
    tolua_function(L, "GetPaletteSize", GetPaletteSize);
    tolua_endmodule(L);

    tolua_cclass(L, "CTimerWorld", "CTimerWorld", "", nullptr);
    tolua_beginmodule(L, "CTimerWorld");
    tolua_variable(L, "TIME_DAWN", TimeConstant<TIME_DAWN>, nullptr);
    tolua_variable(L, "TIME_DAY", TimeConstant<TIME_DAY>, nullptr);
    tolua_variable(L, "TIME_DUSK", TimeConstant<TIME_DUSK>, nullptr);
    tolua_variable(L, "TIME_NIGHT", TimeConstant<TIME_NIGHT>, nullptr);
    tolua_variable(L, "TIMESCALE_HOUR_PER_DAY", TimeConstant<TIMESCALE_HOUR_PER_DAY>, nullptr);
    tolua_function(L, "AdvanceCurrentTime", AdvanceCurrentTime);
    tolua_function(L, "GetCurrentTime", GetCurrentTime);
    tolua_function(L, "GetCurrentHour", GetCurrentHour);
    tolua_endmodule(L);
}

void BindRegisterGameOptions(lua_State* L)
{
    // The levels of m_guiFeedBackLevel (there is no level 5).
    tolua_constant(L, "CGAMEOPTIONS_GUIFEEDBACK_LOWEST", 1);
    tolua_constant(L, "CGAMEOPTIONS_GUIFEEDBACK_LOW", 2);
    tolua_constant(L, "CGAMEOPTIONS_GUIFEEDBACK_MEDIUM", 3);
    tolua_constant(L, "CGAMEOPTIONS_GUIFEEDBACK_HIGH", 4);
    tolua_constant(L, "CGAMEOPTIONS_GUIFEEDBACK_HIGHEST", 6);

    using O = CGameOptions;
    constexpr Kind U = Kind::kUnsigned, S = Kind::kSigned, H = Kind::kUnsigned16, B = Kind::kBooleanWord;
    tolua_cclass(L, "CGameOptions", "CGameOptions", "", nullptr);
    tolua_beginmodule(L, "CGameOptions");
    RegisterOption<&O::m_gore, U>(L, "m_gore");
    RegisterOption<&O::m_scrollSpeed, U>(L, "m_scrollSpeed");
    RegisterOption<&O::m_displayVerbalText, U>(L, "m_displayVerbalText");
    RegisterOption<&O::m_guiFeedBackLevel, U>(L, "m_guiFeedBackLevel");
    RegisterOption<&O::m_soundMusicVolume, U>(L, "m_soundMusicVolume");
    RegisterOption<&O::m_soundFXVolume, U>(L, "m_soundFXVolume");
    RegisterOption<&O::m_soundDialogVolume, U>(L, "m_soundDialogVolume");
    RegisterOption<&O::m_soundMovieVolume, U>(L, "m_soundMovieVolume");
    RegisterOption<&O::m_soundFootStepsOn, U>(L, "m_soundFootStepsOn");
    RegisterOption<&O::m_soundVoicesNo, U>(L, "m_soundVoicesNo");
    RegisterOption<&O::m_graphicsTranslucentShadows, U>(L, "m_graphicsTranslucentShadows");
    RegisterOption<&O::m_graphicsForceMirroringOff, U>(L, "m_graphicsForceMirroringOff");
    RegisterOption<&O::m_graphicsTranslucentEffects, U>(L, "m_graphicsTranslucentEffects");
    RegisterOption<&O::m_toolTips, U>(L, "m_toolTips");
    RegisterOption<&O::m_nBoredTime, U>(L, "m_nBoredTime");
    RegisterOption<&O::m_nCommandSoundsFrequency, U>(L, "m_nCommandSoundsFrequency");
    RegisterOption<&O::m_bAlwaysDither, U>(L, "m_bAlwaysDither");
    RegisterOption<&O::m_nKeyBoardScrollAmount, U>(L, "m_nKeyBoardScrollAmount");
    RegisterOption<&O::m_nEffectTextLevel, U>(L, "m_nEffectTextLevel");
    RegisterOption<&O::m_nTutorialState, U>(L, "m_nTutorialState");
    RegisterOption<&O::m_nAttackSounds, U>(L, "m_nAttackSounds");
    RegisterOption<&O::m_nAutoPauseState, U>(L, "m_nAutoPauseState");
    RegisterOption<&O::m_bAutoPauseCenter, U>(L, "m_bAutoPauseCenter");
    RegisterOption<&O::m_nDifficultyMultiplier, S>(L, "m_nDifficultyMultiplier");
    RegisterOption<&O::m_nMPDifficultyMultiplier, S>(L, "m_nMPDifficultyMultiplier");
    RegisterOption<&O::m_bInfravision, U>(L, "m_bInfravision");
    RegisterOption<&O::m_bStupidQuickItemStuff, U>(L, "m_bStupidQuickItemStuff");
    // Flags: numbers the menus compare with 0 and 1.
    RegisterOption<&O::m_bWeatherEnabled, S>(L, "m_bWeatherEnabled");
    RegisterOption<&O::m_bCheatsEnabled, S>(L, "m_bCheatsEnabled");
    RegisterOption<&O::m_bEnvironmentalAudio, S>(L, "m_bEnvironmentalAudio");
    RegisterOption<&O::m_bRestHealParty, S>(L, "m_bRestHealParty");
    RegisterOption<&O::m_bTerrainHugging, S>(L, "m_bTerrainHugging");
    RegisterOption<&O::m_bHPOverHead, S>(L, "m_bHPOverHead");
    RegisterOption<&O::m_bDebugMode, S>(L, "m_bDebugMode");
    RegisterOption<&O::m_bForceDialogPause, S>(L, "m_bForceDialogPause");
    RegisterOption<&O::m_bUse3dAnimations, S>(L, "m_bUse3dAnimations");
    RegisterOption<&O::m_bCriticalHitScreenShake, S>(L, "m_bCriticalHitScreenShake");
    RegisterOption<&O::m_bHotkeysOnToolTips, S>(L, "m_bHotkeysOnToolTips");
    RegisterOption<&O::m_bVeryLowPerformance, S>(L, "m_bVeryLowPerformance");
    RegisterOption<&O::m_bDisplayExtraCombatInfo, S>(L, "m_bDisplayExtraCombatInfo");
    RegisterOption<&O::m_nAreaEffectsDensity, H>(L, "m_nAreaEffectsDensity");
    RegisterOption<&O::m_bDuplicateFloatingText, S>(L, "m_bDuplicateFloatingText");
    RegisterOption<&O::m_bConfirmDialog, B>(L, "m_bConfirmDialog");
    RegisterOption<&O::m_bRenderFrameTimes, B>(L, "m_bRenderFrameTimes");
    RegisterOption<&O::m_bDisableCastingGlows, S>(L, "m_bDisableCastingGlows");
    RegisterOption<&O::m_bLowMemSounds1, S>(L, "m_bLowMemSounds1");
    RegisterOption<&O::m_bLowMemSounds2, S>(L, "m_bLowMemSounds2");
    RegisterOption<&O::m_bDisableVEFVidCells, S>(L, "m_bDisableVEFVidCells");
    RegisterOption<&O::m_bDisableDisplayText, S>(L, "m_bDisableDisplayText");
    RegisterOption<&O::m_nAreaEffectsRefreshProb, H>(L, "m_nAreaEffectsRefreshProb");
    tolua_endmodule(L);
}

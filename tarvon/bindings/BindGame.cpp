// The game object and its world clock as Lua sees them: the game's getters
// of its clock, options record and action bar, its party switches and
// campaign flags, and the clock's times of day.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/game/CTimerWorld.h"
#include "tarvon/game/CVasGame.h"

using namespace bindkit;

namespace {

using Game = CVasGame;

// In a session and not its host; the game object itself is not asked.
bool GameIsClient(Game&) { return g_pTarvonPellix && g_pTarvonPellix->IsMultiplayer() && !g_pTarvonPellix->IsHosting(); }

constexpr BindRow kGameWorldTimerRow = Method<Game, "GetWorldTimer", &Game::GetWorldTimer, Object<CTimerWorld>>();

constexpr BindRow kVasGameRows[] = {
    kGameWorldTimerRow,
    Method<Game, "GetOptions", &Game::GetOptions, Object<CGameOptions>>(),
    Method<Game, "SetCampaign", &Game::SetCampaign, Boolean, String>(),
    Method<Game, "GetPartyGold", [](Game& game) { return int32_t(game.m_nPartyGold); }, Number>(),
    Method<Game, "GetButtonArray", &Game::GetButtonArray, Object<CVasButtonArray>>(),
    Method<Game, "GetCharacterOverflowCount", &Game::m_nCharacterOverflowCount, Number>(),
    Method<Game, "GetPartyAI", &Game::m_bPartyAI, Boolean>(),
    Method<Game, "ToggleAI", &Game::ToggleAI, Boolean>(),
    Method<Game, "SelectAll", &Game::SelectAll, Boolean, Fixed<1>>(),
    Method<Game, "CenterOnGroupLeader", &Game::CenterOnGroupLeader, None>(),
    // Registered again under the same name; the second wrapper replaces
    // the first, whose error message a failed check still gives.
    MethodFallingBack<kGameWorldTimerRow.function, Game, "GetWorldTimer", &Game::GetWorldTimer, Object<CTimerWorld>>(),
    Method<Game, "GetPaletteSize", &Game::GetPaletteSize, Number, Int>(),
    Method<Game, "RestParty", &Game::RestParty, None, Fixed<255, 1, 0, 1, 0>>(),
    Method<Game, "IsClient", &GameIsClient, Boolean>(),
    Method<Game, "GetJournalOpenable", &Game::GetJournalOpenable, Boolean>(),
    Method<Game, "GetMissionPackInfo", &Game::m_bMissionPack, Boolean>(),
    Method<Game, "GetMissionPackInfo25", &Game::m_bMissionPack25, Boolean>(),
    Method<Game, "GetMissionPackInfoQES", &Game::m_bMissionPackQES, Boolean>(),
};

using Timer = CTimerWorld;
constexpr BindRow kTimerWorldRows[] = {
    Constant<"TIME_DAWN", TIME_DAWN>(),
    Constant<"TIME_DAY", TIME_DAY>(),
    Constant<"TIME_DUSK", TIME_DUSK>(),
    Constant<"TIME_NIGHT", TIME_NIGHT>(),
    Constant<"TIMESCALE_HOUR_PER_DAY", uint8_t(TIMESCALE_HOUR_PER_DAY)>(),
    Method<Timer, "AdvanceCurrentTime", &Timer::AdvanceCurrentTime, None, Unsigned>(),
    Method<Timer, "GetCurrentTime", [](Timer& timer) { return int32_t(timer.m_gameTime); }, Number>(),
    Method<Timer, "GetCurrentHour",
           [](Timer& timer) { return uint8_t(timer.m_gameTime % Timer::kTicksPerDay / Timer::kTicksPerHour); }, Number>(),
};

} // namespace

constinit const BindClassTable kBindVasGame = {"CVasGame", "", kVasGameRows};
constinit const BindClassTable kBindTimerWorld = {"CTimerWorld", "", kTimerWorldRows};

// The area's music: the song of each situation from the music block, battle
// music that holds for a while after the last request, the pause before the
// day or night song at dawn and dusk, and the song chosen on activation.
#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/screens/CTarvonEngine.h"

namespace {

constexpr int16_t kSongDay = 0;
constexpr int16_t kSongNight = 1;
constexpr int16_t kSongBattle = 3;
constexpr int32_t kSongByTimeOfDay = 256;
constexpr int32_t kFollowTimeOfDay = -2;
constexpr int32_t kBattleFrames = 150;
constexpr int32_t kBattleRenewBelow = 30;
constexpr int32_t kCombatFloor = -45;
// Frames before the song after a load or activation, and after dawn or dusk.
constexpr int32_t kDelayAfterActivation = 80;
constexpr int32_t kDelayAfterDawnOrDusk = 600;

constexpr uint32_t kDawn = 27000, kDay = 31500, kDusk = 94500, kNight = 99000;

uint32_t TimeOfDay(const CVasGame* game)
{
    return game ? game->m_worldTime.m_gameTime % 108000 : kDay;
}

bool IsDay(uint32_t t)
{
    return t >= kDay && t < kDusk;
}

bool IsNight(uint32_t t)
{
    return t < kDawn || t >= kNight;
}

CTarvonEngine* ActiveScreen()
{
    return g_pPellix ? dynamic_cast<CTarvonEngine*>(g_pPellix->GetActiveEngine()) : nullptr;
}

bool StoreScreenActive()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pScreenStore &&
           g_pTarvonPellix->GetActiveEngine() == g_pTarvonPellix->m_pScreenStore;
}

} // namespace

int32_t CGameArea::GetSongForType(int32_t songType)
{
    CVasGame* game = GetGame();
    const uint32_t t = TimeOfDay(game);
    // The music-block entry of a type; 256 is the day or night song, the
    // day song through dusk.
    const auto entryOf = [t](const CGameArea& area, int32_t type) {
        if (type == kSongByTimeOfDay)
            return area.m_music.m_songs[t >= kDay && t < kNight ? 0 : 1];
        return area.m_music.m_songs[type];
    };
    if (songType != kSongByTimeOfDay && (songType < 0 || songType > 9))
        return -1;
    int32_t song = entryOf(*this, songType);
    if (song == kFollowTimeOfDay) {
        if (IsDay(t))
            song = m_music.m_songs[0];
        else if (!IsNight(t))
            return kFollowTimeOfDay;
        else
            song = m_music.m_songs[1];
    }
    if (song == -1) {
        // The master area's entry as it stands: it is not resolved again.
        CGameArea* master = game ? game->m_pMasterArea : nullptr;
        if (!master)
            return -1;
        song = entryOf(*master, songType);
    }
    return song == 0 ? -1 : song;
}

void CGameArea::SetSongNumber(int32_t songType, int32_t songNumber)
{
    if (songType >= 0 && songType <= 9)
        m_music.m_songs[songType] = songNumber;
}

void CGameArea::SetSong(int16_t songType, int32_t transition, int32_t notify)
{
    const int16_t oldType = m_songType;
    m_songType = songType;
    int32_t restart = 0;
    if (songType == kSongBattle) {
        if (m_combatCounter <= kBattleRenewBelow) {
            m_combatCounter = kBattleFrames;
            if (notify)
                if (CMessageRouter* router = GameGetRouter())
                    router->PostMessage(new CMessageStartCombatMusic(m_areaScriptId, m_areaScriptId), 0);
        }
        restart = 1;
    }
    CVasGame* game = GetGame();
    if (!game || game->GetVisibleArea() != this)
        return;
    // Battle to battle waits for the section to end; leaving a battle fades.
    int32_t kind = transition;
    if (oldType == kSongBattle)
        kind = songType == kSongBattle ? 2 : 4;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->StartSong(GetSongForType(songType), kind, restart);
}

void CGameArea::ChooseSongOnActivation()
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer)
        return;
    CVasGame* game = GetGame();
    CGameArea* master = game ? game->m_pMasterArea : nullptr;
    const int32_t current = mixer->GetCurrentSong();
    // While one of the area's battle or special songs plays, it goes on.
    int16_t keptType = -1;
    for (int16_t type : {int16_t(3), int16_t(4), int16_t(2)}) {
        int32_t song = m_music.m_songs[type];
        if (song == -1 && master)
            song = master->m_music.m_songs[type];
        if (song != -1 && song == current) {
            keptType = type;
            break;
        }
    }
    if (keptType >= 0) {
        m_songType = keptType;
        return;
    }
    const uint32_t t = TimeOfDay(game);
    if (IsDay(t))
        m_songType = kSongDay;
    else if (IsNight(t))
        m_songType = kSongNight;
    if (GetSongForType(m_songType) == current)
        return;
    m_musicStarted = 0;
    m_musicDelay = kDelayAfterActivation;
    if (current == -1)
        mixer->StartSong(0, 1, 0);
    mixer->StartSong(-1, 5, 0);
}

void CGameArea::AdvanceMusicState(bool visible)
{
    // An area out of sight, or behind the store, only lets the battle run
    // out.
    if (!visible || StoreScreenActive()) {
        if (m_combatCounter >= 0)
            --m_combatCounter;
        return;
    }
    if (m_musicDelay > 0)
        --m_musicDelay;
    CSoundMixer* mixer = SoundGetMixer();
    if (!m_musicStarted) {
        if (m_musicDelay != 0)
            return;
        m_musicStarted = 1;
        if (m_songType == -1) {
            if (mixer)
                mixer->StartSong(-1, 3, 0);
            return;
        }
        const int32_t before = m_combatCounter;
        SetSong(m_songType, 3, 0);
        if (before >= 0)
            m_combatCounter = before - 1;
        return;
    }
    if (m_musicDelay != 0)
        return;
    CVasGame* game = GetGame();
    if (m_combatCounter > kCombatFloor) {
        if (game && game->m_worldTime.m_active)
            --m_combatCounter;
        if (m_combatCounter < 1 && m_songType == kSongBattle) {
            // The battle is over: the day or night song returns.
            SetSong(int16_t(kSongByTimeOfDay), 4, 1);
        } else if (m_combatCounter >= 1 && m_songType != kSongBattle) {
            const int32_t kept = m_combatCounter;
            SetSong(kSongBattle, 3, 0);
            m_combatCounter = kept;
        }
    }
    if (mixer && mixer->GetCurrentSong() == -1) {
        CTarvonEngine* screen = ActiveScreen();
        if (!screen || !screen->PlaysOwnMusic())
            m_songType = -1;
    }
    const uint32_t t = TimeOfDay(game);
    const bool dawnOver = t >= kDay && t < kDusk && m_songType == kSongNight;
    const bool duskOver = (t < kDawn || t >= kNight) && m_songType == kSongDay;
    if (dawnOver || duskOver) {
        SetSong(-1, 6, 1);
        m_songType = dawnOver ? kSongDay : kSongNight;
        m_musicStarted = 0;
        m_musicDelay = kDelayAfterDawnOrDusk;
    }
}

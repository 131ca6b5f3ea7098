/*
 * Plays an area's ambient sounds in one of two modes that the constructor fixes for the object's
 * life. A non-null m_pLoop means one looping sound, started and stopped as the hours allow; null
 * means interval mode, where a counter of update calls runs up to a random wait and PlayNext then
 * picks a sound. Create places the object and binds the loop's channel, after which ShouldAIUpdate
 * drives both modes. That method is const, so the playing state it changes is mutable.
 */
#include "tarvon/area/CGameSound.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr uint32_t kTicksPerHour = 4500;
constexpr uint32_t kTicksPerDay = 108000;

// A record names at most ten sounds, whatever its count says.
int32_t UsableSounds(const CAreaFileSound& record)
{
    return std::min<int32_t>(record.m_soundCount, CGameSound::kMaxSounds);
}

} // namespace

uint32_t CGameSound::EffectiveHourMask(uint32_t stored)
{
    // Rotates the low 24 bits left by one, so stored bit h - 1 governs hour h and stored bit 23
    // comes round to hour 0. The copy of bit 23 that lands in bit 24 does no harm, because
    // HourAllowed shifts by 23 at most.
    const uint32_t turned = (stored << 1) | ((stored >> 23) & 1);
    // These two turned masks are complements of each other, and so are their replacements. The
    // second one allows hours 6 to 17 and becomes hours 7 to 21.
    if (turned == 0xFFFC003Fu)
        return 0xFFC0007Fu;
    if (turned == 0x0003FFC0u)
        return 0x003FFF80u;
    return turned;
}

bool CGameSound::HourAllowed(uint32_t mask, uint32_t gameTime)
{
    // Adding half an hour before dividing makes an hour begin 2250 ticks early: time 2249 gives
    // hour 0, 2250 gives hour 1, and 105750 wraps round to hour 0 again.
    const uint32_t hour = ((gameTime + kTicksPerHour / 2) % kTicksPerDay) / kTicksPerHour;
    return (mask >> hour) & 1;
}

CGameSound::CGameSound(const CAreaFileSound& record) : m_record(record)
{
    m_type = OBJECT_SOUND;
    // The turned mask is kept beside the record, not in it, so Marshal still hands back the
    // schedule as it was stored.
    m_hourMask = EffectiveHourMask(record.m_schedule);
    m_record.m_volume = AreaFileSoundVolume(m_record);
    if (m_record.m_soundCount == 1 && (m_record.m_flags & kLooping)) {
        m_pLoop = new CSound;
        CVasGame* game = GameGetGame();
        const CGameOptions* options = game ? game->GetOptions() : nullptr;
        const bool lowMemory = options
                               && (options->m_bLowMemSounds2 || ((m_record.m_flags & kLowMemory) && options->m_bLowMemSounds1));
        // Under the low-memory options the loop object is made without a sound name. It must still
        // exist, since a non-null m_pLoop is what selects loop mode in the update.
        if (!lowMemory)
            m_pLoop->SetResRef(CResRef(m_record.m_sounds[0]));
        m_pLoop->SetLooping(1);
        if (!(m_record.m_flags & kUnpositioned))
            m_pLoop->SetRange(m_record.m_radius);
        m_pLoop->SetPitchVariance(int(m_record.m_pitchVariation));
        m_pLoop->SetVolume(m_record.m_volume);
        m_pLoop->SetVolumeVariance(m_record.m_volumeVariation);
    } else {
        m_record.m_flags &= ~kLooping;
        // Must come before NextInterval, which reads both fields. The cap keeps waits from going
        // negative: interval 10 with variation 8 is cut to 5, giving waits of 5 to 15 units, or 75
        // to 225 update calls.
        m_record.m_intervalVariation = std::min(m_record.m_intervalVariation, m_record.m_interval / 2);
        m_nNext = NextInterval();
        m_nCounter = 0;
        // Playing in order steps the index before using it, so with three sounds the first play
        // takes (3 + 1) % 3 = 1.
        m_nIndex = uint8_t(m_record.m_soundCount);
    }
}

CGameSound* CGameSound::Create(CGameArea* pArea, const CAreaFileSound& record)
{
    auto* sound = new CGameSound(record);
    if (!Place(sound, pArea, CPoint(uint16_t(record.m_x), uint16_t(record.m_y)), 0, DRAW_LIST_BACK))
        return nullptr;
    // The channel binds the sound to its area, now that it has one.
    if (sound->m_pLoop)
        sound->m_pLoop->SetChannel((record.m_flags & kUnpositioned) ? kUnpositionedChannel : kLoopChannel, pArea);
    const CString name = AreaFileName(record.m_name);
    sound->m_aiObjectType.m_name = name;
    pArea->AddScriptingName(name.GetString(), sound->m_id);
    return sound;
}

CGameSound::~CGameSound()
{
    if (m_pLoop && m_bPlaying)
        m_pLoop->Stop();
    delete m_pLoop;
}

void CGameSound::SetActive(bool bOn)
{
    if (bOn) {
        m_record.m_flags |= kActive;
        return;
    }
    // The stop has to happen here: with the flag clear, ShouldAIUpdate returns before it reaches
    // its own stop. Switching on needs no such step, as the next update that passes the gate
    // starts the loop.
    m_record.m_flags &= ~kActive;
    if (m_pLoop && m_bPlaying) {
        m_pLoop->Stop();
        m_bPlaying = false;
    }
}

bool CGameSound::Silenced() const
{
    CVasGame* game = GameGetGame();
    if (!game)
        return true;
    const CGameOptions& options = *game->GetOptions();
    // This is asked before a sound starts, so a loop that is already playing goes on when combat
    // begins.
    return options.m_bLowMemSounds2 || ((m_record.m_flags & kLowMemory) && options.m_bLowMemSounds1)
           || (options.m_bDisablePlacedSoundsDuringCombat && m_area && m_area->m_combatCounter > 0);
}

int32_t CGameSound::NextInterval() const
{
    const int64_t variation = m_record.m_intervalVariation;
    const int64_t roll = PellixRand() & 0x7FFF;
    // The 15-bit roll is scaled to 0 to 2 * variation and then centred. With interval 20,
    // variation 4 and roll 16384 it gives 20 + 4 - 4 = 20, or 300 calls.
    return int32_t((int64_t(m_record.m_interval) + (((2 * variation + 1) * roll) >> 15) - variation) * 15);
}

void CGameSound::StartLoop() const
{
    const bool unpositioned = m_record.m_flags & kUnpositioned;
    m_pLoop->SetChannel(unpositioned ? kUnpositionedChannel : kLoopChannel, m_area);
    if (unpositioned)
        m_pLoop->Play(0);
    else
        m_pLoop->PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

void CGameSound::PlayNext() const
{
    const int32_t count = UsableSounds(m_record);
    // A record naming no sound has nothing to play.
    if (count <= 0)
        return;
    int32_t index = 0;
    if (m_record.m_flags & kRandomOrder) {
        // The shift keeps the index below count: the top roll 32767 with ten sounds gives 9.
        index = int32_t(((PellixRand() & 0x7FFF) * count) >> 15);
    } else {
        m_nIndex = uint8_t(((m_nIndex + 1) & 0xFF) % count);
        index = m_nIndex;
    }
    // Tested after the index has moved, so the order advances even while the sounds are silenced.
    if (Silenced())
        return;
    CSound sound;
    sound.SetResRef(CResRef(m_record.m_sounds[index]));
    sound.SetFireForget(1);
    sound.SetChannel(kIntervalChannel, m_area);
    const bool unpositioned = m_record.m_flags & kUnpositioned;
    if (!unpositioned)
        sound.SetRange(m_record.m_radius);
    sound.SetPitchVariance(int(m_record.m_pitchVariation));
    sound.SetVolume(m_record.m_volume);
    sound.SetVolumeVariance(m_record.m_volumeVariation);
    if (unpositioned)
        sound.Play(0);
    else
        sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

bool CGameSound::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    if (!CGameObject::ShouldAIUpdate(active, frame) || !(m_record.m_flags & kActive))
        return false;
    CVasGame* game = GameGetGame();
    const bool allowed = game && HourAllowed(m_hourMask, game->m_worldTime.m_gameTime);
    if (m_pLoop) {
        if (allowed && !m_bPlaying && !Silenced()) {
            StartLoop();
            m_bPlaying = true;
        } else if (!allowed && m_bPlaying) {
            m_pLoop->Stop();
            m_bPlaying = false;
        }
        return false;
    }
    if (!allowed)
        return false;
    // The counter is compared before it is raised, so a wait of 300 comes due on the 301st counted
    // call and a wait of 0 on every one. Calls outside the allowed hours or with the active flag
    // clear do not count.
    const bool due = int32_t(m_nCounter) == m_nNext;
    ++m_nCounter;
    if (due) {
        PlayNext();
        m_nNext = NextInterval();
        m_nCounter = 0;
    }
    return false;
}

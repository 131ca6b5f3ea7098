// The area through the day: its day and night ambient sounds cross-fade
// through dawn and dusk, the song changes halfway through, and the view is
// told the day-night level for its tint.
#include "tarvon/area/CGameArea.h"

#include "pellix/sound/CSound.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kDawn = 27000, kDay = 31500, kDusk = 94500, kNight = 99000;
constexpr uint32_t kFade = 4500;
constexpr uint8_t kHalfway = 128;
// The ambient sounds' channel.
constexpr int kAmbientChannel = 1;

uint16_t BlockVolume(uint32_t volume)
{
    return uint16_t(std::min<uint32_t>(volume, 100));
}

} // namespace

void CGameArea::ApplyTimeOfDay(uint32_t timeOfDay, int32_t live)
{
    SetAmbientVolume(m_weather.GetWeatherVolume());
    const uint32_t t = timeOfDay % 108000;
    if (t >= kDay && t < kDusk)
        SetDay();
    else if (t >= kDusk && t < kNight)
        SetDuskLevel(uint8_t((255 - int32_t((t - kDusk) * 256 / kFade)) & 0xFF), live);
    else if (t >= kDawn && t < kDay)
        SetDawnLevel(uint8_t(((t - kDawn) * 256 / kFade) & 0xFF), live);
    else
        SetNight();
}

void CGameArea::SetAmbientVolume(int32_t percent)
{
    m_ambientVolume = uint8_t(percent);
    m_ambientSound->SetVolume(m_ambientVolume * m_dayAmbientVolume / 100);
    m_ambientSound2->SetVolume(m_ambientVolume * m_nightAmbientVolume / 100);
}

void CGameArea::KeepAmbientPlaying(CSound& sound, const uint8_t (&name)[8], uint16_t percent, bool mayStart)
{
    const int effective = m_ambientVolume * percent / 100;
    if (sound.IsSoundPlaying(0)) {
        sound.SetVolume(effective);
        return;
    }
    if (!mayStart)
        return;
    char text[9] = {};
    std::memcpy(text, name, sizeof(name));
    sound.SetResRef(CResRef(text));
    // An empty name leaves the sound silent.
    if (sound.GetResRef().GetResRefStr().IsEmpty())
        return;
    sound.SetLooping(1);
    sound.SetChannel(kAmbientChannel, this);
    sound.SetVolume(effective);
    sound.Play(0);
}

void CGameArea::SetDay()
{
    m_nDayPhase = kPhaseDay;
    m_nDayLevel = 255;
    m_ambientSound2->Stop();
    m_dayAmbientVolume = BlockVolume(m_music.m_dayAmbientVolume);
    KeepAmbientPlaying(*m_ambientSound, m_music.m_dayAmbient, m_dayAmbientVolume, true);
    // The view looks at its own day-night bit.
    m_view.SetDay();
}

void CGameArea::SetNight()
{
    m_nDayPhase = kPhaseNight;
    m_nDayLevel = 255;
    m_ambientSound->Stop();
    m_nightAmbientVolume = BlockVolume(m_music.m_nightAmbientVolume);
    KeepAmbientPlaying(*m_ambientSound2, m_music.m_nightAmbient, m_nightAmbientVolume, true);
    m_view.SetNight();
}

void CGameArea::StepAmbientFade(uint8_t level)
{
    const uint16_t day = BlockVolume(m_music.m_dayAmbientVolume);
    const uint16_t night = BlockVolume(m_music.m_nightAmbientVolume);
    // A sound not yet playing starts once it would be heard at all.
    m_dayAmbientVolume = uint16_t((level * day) >> 8);
    KeepAmbientPlaying(*m_ambientSound, m_music.m_dayAmbient, m_dayAmbientVolume,
                       m_ambientVolume * m_dayAmbientVolume >= 100);
    m_nightAmbientVolume = uint16_t(night - level * night / 256);
    KeepAmbientPlaying(*m_ambientSound2, m_music.m_nightAmbient, m_nightAmbientVolume,
                       m_ambientVolume * m_nightAmbientVolume >= 100);
}

void CGameArea::SetDawnLevel(uint8_t level, int32_t live)
{
    m_nDayPhase = kPhaseDawn;
    m_nDayLevel = level;
    m_bDayLive = live;
    StepAmbientFade(level);
    // Halfway through the day song is asked for; a fade that steps over
    // the middle asks none.
    if (level == kHalfway)
        SetSong(0, 6, 1);
    m_view.SetDawnLevel(level, live);
}

void CGameArea::SetDuskLevel(uint8_t level, int32_t live)
{
    m_nDayPhase = kPhaseDusk;
    m_nDayLevel = level;
    m_bDayLive = live;
    StepAmbientFade(level);
    if (level == kHalfway)
        SetSong(1, 6, 1);
    m_view.SetDuskLevel(level, live);
}

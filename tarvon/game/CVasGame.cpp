#include "tarvon/game/CVasGame.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"

namespace {

enum VolumeGroup : uint8_t { kVoices, kAmbients, kEffects };

struct ChannelInfo {
    uint8_t positional;
    VolumeGroup group;
};

// Indexed by channel number.
constexpr ChannelInfo kChannels[CVasGame::kChannelCount] = {
    {0, kVoices},  {0, kAmbients}, {1, kEffects},  {1, kEffects}, {1, kEffects},  {0, kEffects},  {1, kVoices},
    {1, kVoices},  {1, kVoices},   {1, kVoices},   {1, kVoices},  {1, kVoices},   {1, kVoices},   {1, kEffects},
    {1, kEffects}, {1, kEffects},  {0, kAmbients}, {0, kAmbients}, {1, kEffects}, {1, kEffects}, {1, kEffects},
};

} // namespace

CVasGame::CVasGame() : m_buttonArray(this) {}

void CVasGame::SetKeyBinding(int32_t nKeyCode, int nIndex)
{
    if (nIndex < 0 || nIndex >= kKeyBindingCount)
        return;
    for (int32_t& binding : m_keyBindings)
        if (binding == nKeyCode)
            binding = 0;
    m_keyBindings[nIndex] = nKeyCode;
}

int32_t CVasGame::GetKeyBinding(int nIndex) const
{
    return nIndex >= 0 && nIndex < kKeyBindingCount ? m_keyBindings[nIndex] : 0;
}

void CVasGame::ApplySoundVolumes() const
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer)
        return;
    mixer->SetMusicVolume(m_options.m_nVolumeMusic);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const VolumeGroup group = kChannels[channel].group;
        const int volume = group == kVoices     ? m_options.m_nVolumeVoices
                           : group == kAmbients ? m_options.m_nVolumeAmbients
                                                : m_options.m_nVolumeSFX;
        mixer->SetChannelVolume(channel, volume);
    }
}

int32_t CVasGame::IsChannelPositional(int32_t nChannel)
{
    if (nChannel >= 7 && nChannel <= 12)
        return 1;
    if (nChannel > 20 || nChannel < 0)
        return 0;
    return kChannels[nChannel].positional;
}

// No party, creatures or palettes exist yet: each drawing is empty.
void CVasGame::DrawPortrait(int, const CPoint&, const CSize&, uint32_t, bool, const CRect&) {}
void CVasGame::DrawPaperdoll(const CRect&, int) {}
void CVasGame::DrawColorDisplay(const CRect&, int, bool) {}
void CVasGame::DrawPaletteChoices(const CRect&, int) {}

#pragma once
// The sounds a creature plays at itself: two footstep sounds used in turn,
// two armour sounds, the looping sequence sound, the death sound and the
// looping sound of protective effects, and the voice. Kept apart so that the creature's
// header does not pull in the sound layer.

#include "pellix/sound/CSound.h"

class CGameSpriteSounds {
public:
    CGameSpriteSounds()
    {
        m_footstepSounds[0].SetVolumeVariance(15);
        m_footstepSounds[1].SetVolumeVariance(15);
        m_armorSound[0].SetVolumeVariance(15);
    }
    CSound m_footstepSounds[2];
    CSound m_armorSound[2];
    CSound m_sequenceSound;
    // The sequence sound is started only here; stopping one that never
    // started since it last stopped has nothing to do, and sequences
    // change every few ticks while creatures walk.
    void PlaySequenceSound(int x, int y, int z)
    {
        m_sequenceSound.PlayAtPosition(x, y, z, 0);
        m_bSequenceSoundStarted = true;
    }
    void StopSequenceSound()
    {
        if (!m_bSequenceSoundStarted)
            return;
        m_sequenceSound.Stop();
        m_bSequenceSoundStarted = false;
    }
    bool m_bSequenceSoundStarted = false;
    // The same for the first armour sound, restarted on every change of
    // sequence and every turn.
    void PlayArmorSound(int x, int y, int z)
    {
        m_armorSound[0].PlayAtPosition(x, y, z, 0);
        m_bArmorSoundStarted = true;
    }
    void StopArmorSound()
    {
        if (!m_bArmorSoundStarted)
            return;
        m_armorSound[0].Stop();
        m_bArmorSoundStarted = false;
    }
    bool m_bArmorSoundStarted = false;
    // Set once the looping effect sound has been started; until then a
    // walk need not carry its position along.
    bool m_bEffectSoundStarted = false;
    CSound m_deathSound;
    CSound m_effectSound;
    CSound m_voice;
};

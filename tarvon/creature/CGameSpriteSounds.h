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
    CSound m_deathSound;
    CSound m_effectSound;
    CSound m_voice;
};

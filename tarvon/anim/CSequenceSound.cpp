/*
 * Keeps the entries of one sound list and plays the picked one at most once per pick. PickRandom
 * resets the played mark, and Play sets it when the sound starts.
 */
#include "tarvon/anim/CSequenceSound.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/creature/CGameSprite.h"

CSequenceSound& CSequenceSoundList::Append()
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + kBlockSize);
    // Entries are allocated one by one, so references handed out stay valid when the vector grows;
    // the list owns them until RemoveAll.
    m_entries.push_back(new CSequenceSound());
    return *m_entries.back();
}

CSequenceSound& CSequenceSoundList::EntryAt(size_t index)
{
    while (m_entries.size() <= index)
        Append();
    return *m_entries[index];
}

void CSequenceSoundList::RemoveAll()
{
    for (CSequenceSound* entry : m_entries)
        delete entry;
    m_entries.clear();
    // GetCurrent doesn't check the upper bound, so an old index must not outlive the entries.
    m_nCurrent = -1;
}

void CSequenceSoundList::PickRandom()
{
    const int64_t r = PellixRand() & 0x7FFF;
    m_bPlayed = 0;
    // With three entries, r = 20000 gives 60000 >> 15 = 1. The result stays below the count.
    m_nCurrent = m_entries.empty() ? -1 : int32_t((r * int64_t(m_entries.size())) >> 15);
}

int32_t CSequenceSoundList::Play(int32_t frame, CGameSprite& creature)
{
    // Tested before the frame, so later frames also report 1.
    if (m_bPlayed)
        return 1;
    m_nChannel = creature.GetSoundChannel();
    const CSequenceSound* entry = GetCurrent();
    if (entry == nullptr || !entry->m_resRef.IsValid())
        return 0;
    if (frame != -1 && frame != entry->m_frame)
        return 0;
    // Dropped at the end of the call: a one-shot plays on in the mixer.
    CSound sound;
    sound.SetResRef(entry->m_resRef);
    sound.SetPitchVariance(5);
    sound.SetVolumeVariance(20);
    sound.SetChannel(m_nChannel, creature.m_area);
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    sound.PlayAtPosition(creature.m_position.x, creature.m_position.y, 0, 0);
    m_bPlayed = 1;
    return 1;
}

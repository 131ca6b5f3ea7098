// Which sound-set entry a category would play, for remarks queued by the
// world screen and the creature's own checks; the counters are those the
// voice advances.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"

uint8_t CGameSprite::ChooseVoiceEntry(int32_t category)
{
    // Categories come from other machines too: outside the table is none.
    if (category < 0 || category >= 50)
        return 0;
    auto randomIn = [this](int32_t k) {
        int32_t start = 0;
        const int32_t usable = GetVoiceSoundIndex(k, start);
        return start + int32_t((int64_t(PellixRand() & 0x7FFF) * usable) >> 15);
    };
    auto cycling = [this]() {
        int32_t start = 0;
        const int32_t usable = GetVoiceSoundIndex(21, start);
        const int32_t index = start + (usable > 0 ? m_nSelectionSoundIndex % usable : 0);
        ++m_nSelectionSoundIndex;
        return uint8_t(index);
    };
    switch (category) {
    case 1: {
        const int32_t index = randomIn(1);
        CStringTableEntry entry;
        bool plain = false;
        if (FetchVoiceEntry(index, false, entry, plain) && !entry.m_soundResRef.IsEmpty())
            return uint8_t(index);
        return cycling();
    }
    case 20:
        return cycling();
    case 21: {
        int32_t start = 0;
        const int32_t usable = GetVoiceSoundIndex(21, start);
        return uint8_t(start + usable);
    }
    case 22: {
        if (m_nSelectionCount < 9) {
            int32_t start = 0;
            const int32_t usable = GetVoiceSoundIndex(22, start);
            const int32_t index = start + (usable > 0 ? m_nCommandSoundIndex % usable : 0);
            ++m_nCommandSoundIndex;
            ++m_nSelectionCount;
            return uint8_t(index);
        }
        int32_t start = 0;
        const int32_t usable = GetVoiceSoundIndex(23, start);
        const int32_t index = start + m_nCategory23Index;
        // With no usable line the index stays at 0 instead of running on
        // into other categories' entries.
        if (++m_nCategory23Index >= usable)
            m_nCategory23Index = 0;
        m_nSelectionCount = 0;
        m_nCommandSoundIndex = 0;
        return uint8_t(index);
    }
    default:
        return uint8_t(randomIn(category));
    }
}

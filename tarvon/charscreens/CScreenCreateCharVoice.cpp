// The creation's voice sample: each press plays one sample of the chosen
// voice and moves its letter on, so that presses walk through the set.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/base/CPtrList.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/VoiceSamples.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

// The letters the samples are named by, in their walking order: 'a' to
// 'z', '1' to '9', '0', '_' and back to 'a' (anything else goes to 'a').
constexpr int kVoiceLetters = 26 + 10 + 1;

int NextVoiceLetter(int letter)
{
    if ((letter >= 'a' && letter < 'z') || (letter >= '1' && letter < '9'))
        return letter + 1;
    switch (letter) {
    case 'z': return '1';
    case '9': return '0';
    case '0': return '_';
    default: return 'a';
    }
}

} // namespace

void CScreenCreateChar::OnPlayButtonClick()
{
    StopVoiceSamples();
    CGameSprite* sprite = Character();
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr || m_pCustomSounds == nullptr || m_nCustomSoundIndex < 0
        || m_nCustomSoundIndex >= m_pCustomSounds->GetCount())
        return;
    const CString voice = m_pCustomSounds->GetAt(m_pCustomSounds->FindIndex(m_nCustomSoundIndex));
    const int start = m_nSoundSetLetter;
    // One turn of the letters at most: a start letter outside the walk
    // never comes round again.
    for (int tried = 0; tried < kVoiceLetters; ++tried) {
        const int letter = m_nSoundSetLetter;
        m_nSoundSetLetter = NextVoiceLetter(letter);
        if (m_nCustomSoundIndex == 0) {
            const int entry = VoiceDefaultSampleEntry(letter);
            if (entry >= 0) {
                const int32_t strref =
                    game->m_ruleTables.GetCharacterSoundStrref("DEFAULT", entry, sprite->GetAIType().m_gender);
                CStringTableEntry text;
                CStringTable* strings = GameGetStringTable();
                if (strref >= 0 && strings != nullptr && strings->FetchSound(uint32_t(strref), text))
                    PlayVoiceSample(CResRef(text.m_soundResRef));
                return;
            }
        } else {
            CString name;
            name.Format("%s%c", voice.GetString(), letter);
            if (dimmResExists(name.GetString(), kVoiceWaveType)) {
                PlayVoiceSample(CResRef(name));
                return;
            }
        }
        if (m_nSoundSetLetter == start)
            return;
    }
}

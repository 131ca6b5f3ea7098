// The record screen's voice and export panels: the sound-set list with its
// samples and the new voice, and the export of the shown member under a
// cleaned file name, asking before an existing file is overwritten.

#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/base/CPtrList.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/charscreens/CharacterRecordLua.h"
#include "tarvon/charscreens/VoiceSamples.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstring>

namespace {

// The question shown before an existing character file is replaced.
constexpr uint32_t kRecordOverwriteQuestion = 0xF0039B;
constexpr int kRecordSoundEntries = 100;
constexpr int kRecordKeptSoundEntry = 74;
constexpr int kRecordSampleLetters = 23;

// Walks the sample letters 'a' to 'w' in a ring: 'a' (97) gives 1 % 23 + 97 = 98, 'b', while 'w'
// (119) gives 23 % 23 + 97 = 97, 'a' again.
int RecordNextLetter(int letter)
{
    return ((letter - 96) % kRecordSampleLetters) + 97;
}

// Device names a file may not take.
bool RecordIsDeviceName(const CString& name)
{
    return name.CompareNoCase("aux") == 0 || name.CompareNoCase("con") == 0 || name.CompareNoCase("prn") == 0;
}

} // namespace

// Opens the voice panel with a freshly built list. The music dimmed here stays dimmed until
// CloseSoundPanel restores it, so each way out of the panel has to pass through there.
void CScreenCharacter::OnSoundsButtonClick()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || GetShownCharacter() == nullptr)
        return;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMusicDimmed(1);
    delete m_pSoundSets;
    m_pSoundSets = game->ListSoundSets();
    // An empty list stands in for a missing one, so the panel still offers the default voice.
    if (m_pSoundSets == nullptr)
        m_pSoundSets = new CStringList;
    // Being at the head gives this entry index 0, which OnPlayButtonClick tests for;
    // AcceptSoundSet recognises it by its name instead.
    m_pSoundSets->AddHead("DEFAULT");
    RecordLuaSetList("list_GUIREC_20_5", m_pSoundSets);
    GameLuaSetNumber("list_GUIREC_20_5_idx", 1);
    // With -1 the play button does nothing until a row is picked.
    m_nSelectedSound = -1;
    m_nSampleLetter = 'a';
    uiPushMenu("CHARACTER_SOUND");
}

void CScreenCharacter::OnSoundItemSelect(int32_t index)
{
    // Picking the same row again keeps the letter, so the samples go on from where they were
    // instead of restarting at 'a'.
    if (index == m_nSelectedSound)
        return;
    m_nSelectedSound = index;
    m_nSampleLetter = 'a';
}

// Plays one sample per press and skips letters the set lacks. With samples for 'a' and 'c' only,
// the first press plays 'a'; the second finds no 'b' and plays 'c'. The loop is limited to one
// lap, so a set without samples ends silently with the letter back where it began.
void CScreenCharacter::OnPlayButtonClick()
{
    StopVoiceSamples();
    CGameSprite* character = GetShownCharacter();
    CVasGame* game = GameGetGame();
    if (character == nullptr || game == nullptr || m_pSoundSets == nullptr || m_nSelectedSound < 0
        || m_nSelectedSound >= m_pSoundSets->GetCount())
        return;
    const CString set = m_pSoundSets->GetAt(m_pSoundSets->FindIndex(m_nSelectedSound));
    for (int tried = 0; tried < kRecordSampleLetters; ++tried) {
        const int letter = m_nSampleLetter;
        // Advanced before the lookup, so both the next try and the next press start after this
        // letter.
        m_nSampleLetter = RecordNextLetter(letter);
        if (m_nSelectedSound == 0) {
            // A negative entry means the default voice has nothing for this letter, and the search
            // moves on.
            const int entry = VoiceDefaultSampleEntry(letter);
            if (entry < 0)
                continue;
            const int32_t strref =
                game->m_ruleTables.GetCharacterSoundStrref(set, entry, character->GetAIType().m_gender);
            CStringTableEntry text;
            CStringTable* strings = GameGetStringTable();
            if (strref >= 0 && strings != nullptr && strings->FetchSound(uint32_t(strref), text))
                PlayVoiceSample(CResRef(text.m_soundResRef));
            // A letter that has an entry ends the press, whether or not its text carried a sound.
            return;
        }
        CString name;
        // A set's sample is named by the set plus the letter: set "ABC" with 'b' looks for "ABCb".
        name.Format("%s%c", set.GetString(), letter);
        if (dimmResExists(name.GetString(), kVoiceWaveType)) {
            PlayVoiceSample(CResRef(name));
            return;
        }
    }
}

void CScreenCharacter::CloseSoundPanel()
{
    delete m_pSoundSets;
    m_pSoundSets = nullptr;
    StopVoiceSamples();
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMusicDimmed(0);
}

// Writes the chosen voice into the character, then closes the panel. The list must be read before
// CloseSoundPanel, which deletes it.
void CScreenCharacter::AcceptSoundSet(CGameSprite* character)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && m_pSoundSets != nullptr && m_nSelectedSound < m_pSoundSets->GetCount()) {
        const CString set = m_pSoundSets->GetAt(m_pSoundSets->FindIndex(m_nSelectedSound));
        // The default voice is stored as an empty resref, though the lookups below still use the
        // name "DEFAULT".
        character->m_voiceSet = set == "DEFAULT" ? CResRef() : CResRef(set);
        for (int entry = 0; entry < kRecordSoundEntries; ++entry)
            if (entry != kRecordKeptSoundEntry)
                character->m_baseStats.m_speech[entry] =
                    uint32_t(game->m_ruleTables.GetCharacterSoundStrref(set, entry, character->GetAIType().m_gender));
    }
    CloseSoundPanel();
    // Runs after the entries above are written, and also when no set was applied.
    character->LoadVoiceStrings();
}

bool CScreenCharacter::IsExportButtonClickable()
{
    const CGameSprite* character = GetShownCharacter(true);
    const CVasGame* game = GameGetGame();
    if (character == nullptr || game == nullptr || game->m_bSessionLock || !m_bControllable)
        return false;
    return (character->m_baseStats.m_flags & CGameSprite::kFlagCreatedCharacter) != 0;
}

// Refreshes the file list and empties the name field in any case, but opens the menu only for a
// character that may be exported. The list belongs to this screen until ExportAndClose deletes it.
void CScreenCharacter::OnExportButtonClick()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || GetShownCharacter() == nullptr)
        return;
    delete m_pExportFiles;
    m_pExportFiles = game->ListCharacterFiles();
    m_nSelectedExport = -1;
    PushExportFileList(m_pExportFiles, "list_GUIREC_13_0");
    RecordLuaSetText("characterExportCharacterEdit", CString());
    if (IsExportButtonClickable())
        uiPushMenu("CHARACTER_EXPORT");
}

void CScreenCharacter::PushExportFileList(const CStringList* list, const char* global)
{
    RecordLuaSetList(global, list);
}

void CScreenCharacter::OnExportItemSelect(int32_t index)
{
    if (index == m_nSelectedExport)
        return;
    m_nSelectedExport = index;
    // Clearing the selection (-1) leaves the text in the name field as it is.
    if (index != -1 && m_pExportFiles != nullptr && index >= 0 && index < m_pExportFiles->GetCount())
        RecordLuaSetText("characterExportCharacterEdit", m_pExportFiles->GetAt(m_pExportFiles->FindIndex(index)));
}

// Case is ignored, so "Bob" matches a listed "bob". A missing list counts as having no such file.
bool CScreenCharacter::IsExportFileListed(const CString& name) const
{
    for (POSITION at = m_pExportFiles != nullptr ? m_pExportFiles->GetHeadPosition() : nullptr; at != nullptr;)
        if (m_pExportFiles->GetNext(at).CompareNoCase(name.GetString()) == 0)
            return true;
    return false;
}

// Turns typed text into a file name: "  a/b?  " becomes "a_b_", and "con" becomes "con_". Trimming
// comes before the cut so that outer spaces don't use up the permitted length, and the device test
// comes last because it must see the final name.
CString CScreenCharacter::CleanExportName(const CString& typed)
{
    CString name = typed;
    name.TrimLeft();
    name.TrimRight();
    name = name.Left(kExportNameLength);
    for (char refused : {'.', '?', ':', '<', '>', '|', '*', '/', '\\', '"'})
        name.Replace(refused, '_');
    if (RecordIsDeviceName(name))
        name += "_";
    return name;
}

// The cleaned name is the one compared, since that is what gets written: typing "a?b" asks about a
// listed "a_b".
void CScreenCharacter::AcceptExport(CGameSprite* character)
{
    const CString name = CleanExportName(RecordLuaEvalString("return characterExportCharacterEdit"));
    if (IsExportFileListed(name)) {
        // Nothing is exported yet; the name is kept for the answer, and the export menu and its
        // list stay open meanwhile.
        m_strPendingExport = name;
        m_nPopupMode = kPopupOverwrite;
        AskTwoButtons(kRecordOverwriteQuestion, "'OVERWRITE_BUTTON'", "'CANCEL_BUTTON'");
        return;
    }
    ExportAndClose(character, name);
}

// The panel closes and its list is freed even when there is no game to export from.
void CScreenCharacter::ExportAndClose(CGameSprite* character, const CString& name)
{
    if (CVasGame* game = GameGetGame())
        game->ExportCharacter(uint32_t(character->m_id), name, 1);
    delete m_pExportFiles;
    m_pExportFiles = nullptr;
    uiPopMenu("CHARACTER_EXPORT");
    GameLuaSetNumber("currentPanelID", 0);
}

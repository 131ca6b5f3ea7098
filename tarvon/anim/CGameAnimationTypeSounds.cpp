/*
 * Fills an animation's sound lists from its INI or, failing that, from a 2DA table, and plays them
 * as sequences run. The lists are indexed by sequence number, and two of them also answer the
 * creature's battle cry and selection requests. Loading comes first; PickSequenceSound then makes
 * one entry of a list current, and PlaySequenceSound starts that entry once the body's frame
 * matches the entry's. Until a list has been picked from, it has no current entry and stays
 * silent.
 */
#include "tarvon/anim/CGameAnimationType.h"

#include "pellix/res/C2DATable.h"
#include "pellix/res/CMemINI.h"
#include "pellix/resman/ResTable.h"
#include "pellix/text/FormatNumber.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/creature/CGameSprite.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTypeIni = 2050;
constexpr int kTypeTable = 1012;
// Two rows per list: row 2k names the sounds of list k and row 2k + 1 gives their frames.
constexpr int kTableRows = 2 * CGameAnimationType::kSoundLists;

// The list a [sounds] key fills, -1 for keys that fill none: most by their
// first four characters, the attack keys and the three-letter die key
// compared whole.
int32_t SoundListOfKey(const char* key)
{
    // A name key and its "_frame" key lead to the same list, so their values meet in the same
    // entries whichever of the two is read first.
    switch (MakeUpperFourCC(key)) {
    case AnimIniCode("ATTA"):
        if (AnimIniKeyIs(key, "attack") || AnimIniKeyIs(key, "attack_frame"))
            return 0;
        if (AnimIniKeyIs(key, "attack_slash") || AnimIniKeyIs(key, "attack_slash_frame"))
            return 11;
        if (AnimIniKeyIs(key, "attack_backslash") || AnimIniKeyIs(key, "attack_backslash_frame"))
            return 12;
        if (AnimIniKeyIs(key, "attack_jab") || AnimIniKeyIs(key, "attack_jab_frame"))
            return 13;
        return -1;
    case AnimIniCode("AWAK"): return 1;
    case AnimIniCode("CAST"): return 2;
    case AnimIniCode("CONJ"): return 3;
    case AnimIniCode("DAMA"): return 4;
    // The terminator is the fourth character here, so a longer key that starts with "die" does not
    // match.
    case AnimIniCode("DIE\0"): return 5;
    case AnimIniCode("HEAD"): return 6;
    case AnimIniCode("READ"): return 7;
    case AnimIniCode("SHOO"): return 8;
    case AnimIniCode("TWIT"): return 9;
    case AnimIniCode("WALK"): return 10;
    case AnimIniCode("EMER"): return 14;
    case AnimIniCode("HIDE"): return 15;
    case AnimIniCode("SLEE"): return 16;
    case AnimIniCode("BATT"): return 17;
    case AnimIniCode("SELE"): return 18;
    case AnimIniCode("FALL"): return 19;
    default: return -1;
    }
}

// Piece i of a comma-separated value goes to entry i: a frame for the
// "_frame" keys, else the sound's name. Empty pieces are skipped.
void ApplySoundsPair(CSequenceSoundList& list, const char* key, const char* value)
{
    const bool frames = std::strstr(key, "_frame") != nullptr;
    // Counts only the pieces that are not empty: "a,,b" fills entries 0 and 1, not 0 and 2. A
    // "_frame" value with the same gaps therefore still lines up with its names.
    size_t index = 0;
    const char* p = value;
    while (*p) {
        const char* end = std::strchr(p, ',');
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        if (length > 0) {
            CSequenceSound& entry = list.EntryAt(index++);
            // Eight characters and a terminator; a longer name is cut to its first eight. Numbers
            // are read from the whole piece instead.
            char piece[9] = {};
            std::memcpy(piece, p, length < 8 ? length : 8);
            if (frames)
                entry.m_frame = AnimIniNumber(std::string(p, length).c_str());
            else
                entry.m_resRef = AnimIniName(piece, 8).GetString();
        }
        if (!end)
            break;
        p = end + 1;
    }
}

// The text before the first space, the rest (trimmed) left for the next.
CString CutFirstWord(CString& text)
{
    // Callers trim the text beforehand, since a leading space would give an empty word.
    const int space = text.Find(' ');
    if (space < 0) {
        CString word = text;
        text = CString();
        return word;
    }
    CString word = text.Left(space);
    text = text.Mid(space + 1);
    text.TrimLeft();
    text.TrimRight();
    return word;
}

} // namespace

void CGameAnimationType::PickSequenceSound(int32_t sequence)
{
    // Sequence numbers arrive in messages from other machines.
    if (sequence < 0 || sequence >= kSoundLists)
        return;
    m_sequenceSounds[sequence].PickRandom();
}

void CGameAnimationType::PlaySequenceSound(int32_t sequence, CGameSprite& creature)
{
    // A body that can't report its frame counts as being at frame 0, so entries set for frame 0
    // still play.
    int16_t cycle = 0, frame = 0;
    if (!GetFrameAndCycle(cycle, frame))
        frame = 0;
    if (sequence >= 0 && sequence < kSoundLists)
        m_sequenceSounds[sequence].Play(frame, creature);
    // A request stays set until Play answers 1, so it is tried again on the next call. The -1 lets
    // the sound start at whatever frame the body is in. A selection request waits while a battle
    // cry request is set.
    if (creature.m_bBattleCryRequest) {
        if (m_sequenceSounds[kSoundListBattleCry].Play(-1, creature) == 1)
            creature.m_bBattleCryRequest = 0;
    } else if (creature.m_bSelectionSoundRequest) {
        if (m_sequenceSounds[kSoundListSelection].Play(-1, creature) == 1)
            creature.m_bSelectionSoundRequest = 0;
    }
}

void CGameAnimationType::LoadSequenceSounds()
{
    char name[5];
    GetININame(m_animationID, name);
    if (dimmResExists(name, kTypeIni)) {
        CMemINI ini;
        ini.Read(CResRef(name));
        if (const CMemINISection* sounds = ini.FindSection("sounds")) {
            for (const auto& pair : sounds->GetValues()) {
                CString key = pair->m_key;
                key.MakeLower();
                const int32_t list = SoundListOfKey(key.GetString());
                if (list >= 0)
                    ApplySoundsPair(m_sequenceSounds[list], key.GetString(), pair->m_value.GetString());
            }
            // A [sounds] section replaces the table entirely, even when none of its keys fills a
            // list.
            return;
        }
    }
    if (!m_soundRef.IsValid() || !dimmResExists(m_soundRef.GetResRefStr().GetString(), kTypeTable))
        return;
    C2DATable table;
    table.Load(m_soundRef);
    const CString& none = table.GetDefault();
    for (int32_t k = 0; 2 * k < table.GetRowCount() && 2 * k < kTableRows; ++k) {
        CString names = table.GetAtPosition(0, 2 * k);
        CString frames = table.GetAtPosition(0, 2 * k + 1);
        names.TrimLeft();
        names.TrimRight();
        frames.TrimLeft();
        frames.TrimRight();
        int32_t remembered = -1;
        while (!names.IsEmpty()) {
            // Each pass takes a word off the front, which is what ends the loop, also for skipped
            // words.
            const CString sound = CutFirstWord(names);
            // A default word adds no entry and uses up no frame, so the next frame goes to the
            // next real sound.
            if (sound == none)
                continue;
            CSequenceSound& entry = m_sequenceSounds[k].Append();
            entry.m_resRef = sound;
            if (!frames.IsEmpty()) {
                const CString piece = CutFirstWord(frames);
                entry.m_frame = AnimIniNumber(piece.GetString());
                // Sounds beyond the last frame reuse the first one read: names "A B C" with frames
                // "4 7" give 4, 7 and 4. With no frames at all they get 0.
                if (remembered == -1)
                    remembered = entry.m_frame;
            } else {
                entry.m_frame = remembered == -1 ? 0 : remembered;
            }
        }
    }
}

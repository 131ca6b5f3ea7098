/*
 * Reads and writes the animation settings held as INI text, for the base class and for the kinds
 * built on it. Reading goes through ReadGeneralSection, which takes the shared [general] keys; a
 * kind adds its own section by passing ReadINIFrame a callback that is handed one key and value at
 * a time. Writing mirrors this: WriteKindINI puts the kind's section after the base text. Both
 * writers return a new array that the caller must release with delete[].
 */
#include "tarvon/anim/CGameAnimationType.h"

#include "pellix/base/CResRef.h"
#include "pellix/res/CMemINI.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/AnimationIniKeys.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTypeSound = 4;
constexpr size_t kBaseTextSize = 1024;
constexpr size_t kKindTextSize = 2048;

// The length handed back leaves out the terminating zero, though the copy has it: "abc" gives
// length 3 in an array of 4.
char* CopyText(const char* text, uint32_t& length)
{
    length = uint32_t(std::strlen(text));
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

// The highest digit comes first, by shifts of 12, 8, 4 and 0: 0x7F04 gives "7f04". The array
// reference in the signature fixes the room at four digits and the zero.
void CGameAnimationType::GetININame(uint16_t id, char (&name)[5])
{
    // Four lower-case hex digits; written by hand as every effect object
    // made asks for its name.
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i)
        name[i] = kDigits[(id >> (12 - 4 * i)) & 0xF];
    name[4] = '\0';
}

bool CGameAnimationType::ReadINI(const char* name)
{
    CMemINI ini;
    ini.Read(CResRef(name));
    return ReadGeneralSection(ini.FindSection("general"));
}

// True needs both sections. When [general] is there but the kind's section is not, the result is
// false, yet the general values have already been stored in the object.
bool CGameAnimationType::ReadINIFrame(const char* name, const char* section, KindPairFn apply)
{
    CMemINI ini;
    ini.Read(CResRef(name));
    bool read = false;
    if (ReadGeneralSection(ini.FindSection("general"))) {
        if (const CMemINISection* own = ini.FindSection(section)) {
            for (const auto& pair : own->GetValues()) {
                // The key is lowered in a copy, so callbacks can compare against lower-case names;
                // the value is passed on with its case unchanged.
                CString key = pair->m_key;
                key.MakeLower();
                if (apply != nullptr)
                    apply(*this, key.GetString(), pair->m_value.GetString());
            }
            read = true;
        }
    }
    ini.RemoveAllSections();
    return read;
}

// Keys are sorted by a code of their first four letters, and keys that share those letters are
// told apart by AnimIniKeyIs. Unknown keys are skipped, and a key that is absent leaves its member
// as it was, so defaults must be set before the read. False means only that there is no section.
bool CGameAnimationType::ReadGeneralSection(const CMemINISection* section)
{
    if (!section)
        return false;
    for (const auto& pair : section->GetValues()) {
        CString lower = pair->m_key;
        lower.MakeLower();
        const char* key = lower.GetString();
        const char* value = pair->m_value.GetString();
        // Worked out for every pair, including those whose value is a name; the cases for names do
        // not use it. Cases that store a byte keep the low eight bits, so 300 would become 44.
        const int32_t number = AnimIniNumber(value);
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("COMB"):
            for (int n = 0; n < 5; ++n) {
                const char digit[2] = {char('0' + n), 0};
                if (AnimIniKeyIs(key, (CString("combat_round_") + digit).GetString()))
                    m_combatRound[n].SetResRef(AnimIniName(value, 8).GetString());
            }
            break;
        case AnimIniCode("MOVE"):
            m_moveScale = uint8_t(number);
            break;
        case AnimIniCode("HEIG"):
            m_height = number;
            break;
        case AnimIniCode("BRIG"):
            m_brightest = uint8_t(number);
            break;
        case AnimIniCode("LIGH"):
            m_lightSource = uint8_t(number);
            break;
        case AnimIniCode("ELLI"):
            m_rEllipse.right = number;
            break;
        case AnimIniCode("WALK"): {
            CString walk = value;
            walk.TrimRight();
            walk.MakeUpper();
            m_walkSound = walk;
            // "*" and "-" choose the kinds' own footsteps: nothing to count.
            if (walk != "*" && walk != "-") {
                // Counting must come before the space is added: the count uses the first six
                // characters, and for a name of five letters the space would become part of the
                // prefix.
                CountWalkSounds();
                if (walk.GetLength() <= 7)
                    m_walkSound += " ";
            }
            break;
        }
        case AnimIniCode("OUTL"):
            m_bOutline = number != 0 ? 1 : 0;
            break;
        case AnimIniCode("SOUN"):
            if (AnimIniKeyIs(key, "sound_freq"))
                m_soundFreq = number;
            else if (AnimIniKeyIs(key, "sound_ref"))
                m_soundRef = AnimIniName(value, 8);
            break;
        case AnimIniCode("COLO"):
            if (AnimIniKeyIs(key, "color_blood"))
                m_colorBlood = uint8_t(number);
            else if (AnimIniKeyIs(key, "color_chunks"))
                m_colorChunks = uint8_t(number);
            break;
        case AnimIniCode("PERS"):
            m_personalSpace = uint8_t(number);
            break;
        case AnimIniCode("MULT"):
            m_multiplyBlend = uint8_t(number);
            break;
        case AnimIniCode("CAST"):
            m_castFrame = uint16_t(number);
            break;
        case AnimIniCode("NEW_"):
            m_bNewPalette = 1;
            m_newPalette.SetResRef(AnimIniName(value, 8).GetString());
            break;
        default:
            break;
        }
    }
    return true;
}

// Counts how many variants of the footstep exist: the bare prefix, then the prefix with A to I,
// ten at most. The first gap ends the count, so with WAL_30, WAL_30A and WAL_30C present the
// result is 2, and without the bare name it is 0.
void CGameAnimationType::CountWalkSounds()
{
    char prefix[8] = {};
    // At most six characters are copied into eight zeroed bytes, so the prefix is always
    // terminated and leaves room for the variant letter in the name below.
    std::strncpy(prefix, m_walkSound.GetString(), 6);
    const size_t length = std::strlen(prefix);
    m_walkSoundCount = 0;
    for (int variant = 0; variant < 10; ++variant) {
        char name[9] = {};
        std::memcpy(name, prefix, length);
        if (variant > 0)
            name[length] = char('A' + variant - 1);
        if (!dimmResExists(name, kTypeSound))
            return;
        ++m_walkSoundCount;
    }
}

void CGameAnimationType::WriteINI(char*& text, uint32_t& length) const
{
    // snprintf cuts the text at the buffer's end and still terminates it, so the strlen in
    // CopyText stays within the buffer.
    char buffer[kBaseTextSize];
    std::snprintf(buffer, sizeof(buffer),
                  "[general]\nanimation_type=%04x\nmove_scale=%d\nellipse=%d\ncolor_blood=%d\ncolor_chunks=%d\n"
                  "sound_freq=%d\nsound_death=%s\npersonal_space=%d\ncast_frame=%d\nbrightest=%d\n"
                  "multiply_blend=%d\nlight_source=%d\nsound_ref=%s\n\n",
                  unsigned(m_animationID & 0xF000), int(m_moveScale), int(m_rEllipse.right), int(m_colorBlood),
                  int(m_colorChunks), int(m_soundFreq), m_deathSound != nullptr ? m_deathSound : "",
                  int(m_personalSpace), int(m_castFrame), int(m_brightest), int(m_multiplyBlend),
                  int(m_lightSource), m_soundRef.GetResRefStr().GetString());
    text = CopyText(buffer, length);
}

void CGameAnimationType::WriteKindINI(const char* section, const char* keys, char*& text, uint32_t& length) const
{
    char* base = nullptr;
    uint32_t baseLength = 0;
    // The qualified name bypasses virtual dispatch. A plain WriteINI would reach the kind's
    // override, which calls this method, and the two would call each other without end.
    CGameAnimationType::WriteINI(base, baseLength);
    char buffer[kKindTextSize];
    std::snprintf(buffer, sizeof(buffer), "%s\n[%s]\n%s", base, section, keys);
    delete[] base;
    text = CopyText(buffer, length);
}

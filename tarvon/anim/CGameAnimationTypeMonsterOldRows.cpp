// The built-in rows of the older monster kind, by the id's second and low
// nibbles.

#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"

namespace {

// No row can ask for -1 itself. The constructor gives m_soundFreq that value before the row is
// applied.
constexpr int16_t KO = -1;  // left as it was

// Rows fill the fields by position, so a new field belongs at the end with a default. The last
// three may be left out, but a row that needs a later one must write nullptr for those before it.
struct OldMonsterRow {
    int8_t s;
    int8_t l;                 // -1: any
    const char* prefix;
    // Has no "left as it was" form: SetDefaults always writes it, cut to eight bits.
    int16_t move;
    // Sixteen bits keep 255 and KO apart; in the uint8_t member this is written to, they would be
    // the same value.
    int16_t chunks;
    int16_t falseColor;
    int16_t soundFreq;
    int16_t personalSpace;
    int16_t blood;
    const char* death;        // null: left as it was; "": no sound
    const char* newPalette = nullptr;
    const char* soundRef = nullptr;
    bool noInfravision = false;
};

// The first match wins, so a row with low nibble -1 must follow any row for one low nibble of the
// same second nibble. Second nibbles 3 and 15 have no rows.
constexpr OldMonsterRow kOldRows[] = {
    {0, 0, "MOGH", 7, KO, KO, 5, KO, KO, "FAL_03B"},
    {0, 1, "MOGN", 6, KO, KO, 8, KO, KO, "FAL_03B"},
    {1, 0, "MBAS", 6, 255, 0, 70, 5, KO, "FAL_03B"},
    {1, 1, "MBAS", 6, 255, 0, 70, 5, KO, "FAL_03B", "MBAS_GR"},
    {2, 0, "MBER", 4, 255, 0, 60, 3, KO, "FAL_03B", "MBER_BL"},
    {2, 1, "MBER", 4, 255, 0, 60, 3, KO, "FAL_03B"},
    {2, 2, "MBER", 4, 255, 0, 60, 3, KO, "FAL_03B", "MBER_CA"},
    {2, 3, "MBER", 4, 255, 0, 60, 3, KO, "FAL_03B", "MBER_PO"},
    {4, 0, "MDOG", 6, 255, 0, 150, KO, KO, "FAL_01B", "MDOG_WI"},
    {4, 1, "MDOG", 6, 255, 0, 150, KO, KO, "FAL_01B", "MDOG_WA"},
    {4, 2, "MDOG", 6, 255, 0, 150, KO, KO, "FAL_01B", "MDOG_MO"},
    {5, 0, "MDOP", 6, KO, 0, 5, KO, 60, nullptr},
    {5, 1, "MDOP", 6, KO, 0, 5, KO, 60, nullptr, "MDOP_GR"},
    {6, -1, "METT", 6, KO, 0, 8, KO, 50, nullptr},
    {7, 0, "MGHL", 4, KO, 0, 48, KO, 66, nullptr, nullptr, nullptr, true},
    {7, 1, "MGHL", 4, KO, 0, 48, KO, 66, nullptr, "MGHL_RE", nullptr, true},
    {7, 2, "MGHL", 4, KO, 0, 48, KO, 66, nullptr, "MGHL_GA", nullptr, true},
    {8, -1, "MGIB", 6, KO, 0, 8, KO, KO, nullptr},
    {9, 0, "MSLI", 2, 255, 0, 24, 5, 7, "", "MSLI_GR", "mslm2", true},
    {9, 1, "MSLI", 2, 255, 0, 24, 5, 36, "", "MSLI_OL", "mslm3", true},
    {9, 2, "MSLI", 2, 255, 0, 24, 5, 51, "", "MSLI_MU", "mslm4", true},
    {9, 3, "MSLI", 2, 255, 0, 24, 5, 37, "", "MSLI_OC", "mslm5", true},
    {9, 4, "MSLI", 2, 255, 0, 24, 5, 27, "", nullptr, "mslm", true},
    {10, 0, "MSPI", 5, 255, 0, 20, 3, 51, nullptr, "MSPI_GI", "mspi"},
    {10, 1, "MSPI", 5, 255, 0, 20, 3, 51, nullptr, "MSPI_HU", "mspi2"},
    {10, 2, "MSPI", 5, 255, 0, 20, 3, 51, nullptr, "MSPI_PH", "mspi3"},
    {10, 3, "MSPI", 5, 255, 0, 20, 3, 51, nullptr, "MSPI_SW", "mspi4"},
    {10, 4, "MSPI", 5, 255, 0, 20, 3, 51, nullptr, "MSPI_WR", "mspi5"},
    {11, 0, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B"},
    {11, 1, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B", "MWLF_WO"},
    {11, 2, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B", "MWLF_DI"},
    {11, 3, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B", "MWLF_WI", "mwlf2"},
    {11, 4, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B", "MWLF_VA", "mwlf4"},
    {11, 5, "MWLF", 8, 255, 0, 150, KO, KO, "FAL_01B", "MWLF_DR", "mwlf3"},
    {11, 6, "MWLS", 8, 255, 0, 150, KO, KO, "FAL_01B"},
    {12, 0, "MXVT", 6, KO, KO, 4, KO, KO, "FAL_01B"},
    {12, 1, "MTAS", 6, KO, 0, 4, KO, KO, "FAL_01B"},
    {13, -1, "MZOM", 4, KO, 1, 8, KO, 37, nullptr, nullptr, nullptr, true},
    {14, 0, "MWER", 10, KO, 0, 5, KO, KO, nullptr},
    {14, 1, "MGWE", 10, KO, 0, 5, KO, KO, nullptr},
};

} // namespace

// An id ending in B03 has s = 11 and l = 3: it gets MWLF, move scale 8, 255 chunks, no false
// colour, sound frequency 150, palette MWLF_WI and sound reference mwlf2, while personal space and
// blood stay as they were. An id without a row changes nothing.
void CGameAnimationTypeMonsterOld::SetDefaults(uint16_t id)
{
    const int s = (id >> 8) & 0xF, l = id & 0xF;
    for (const OldMonsterRow& row : kOldRows) {
        if (row.s != s || (row.l != -1 && row.l != l))
            continue;
        m_resRef = row.prefix;
        m_moveScale = m_moveScaleCurrent = uint8_t(row.move);
        if (row.chunks != KO)
            m_colorChunks = uint8_t(row.chunks);
        if (row.falseColor != KO)
            m_falseColor = row.falseColor;
        if (row.soundFreq != KO)
            m_soundFreq = row.soundFreq;
        if (row.personalSpace != KO)
            m_personalSpace = uint8_t(row.personalSpace);
        if (row.blood != KO)
            m_colorBlood = uint8_t(row.blood);
        // Null and "" differ: the rows for second nibble 5 keep the death sound already set, those
        // for 9 replace it with none.
        if (row.death != nullptr)
            m_deathSound = row.death;
        // A row without a palette leaves the flag alone; it does not switch off a replacement
        // palette that was set earlier.
        if (row.newPalette != nullptr) {
            m_bNewPalette = 1;
            m_newPalette.SetResRef(row.newPalette);
        }
        // Where the row gives none, the constructor derives the reference from the prefix
        // afterwards.
        if (row.soundRef != nullptr)
            m_soundRef = row.soundRef;
        if (row.noInfravision)
            m_detectedByInfravision = 0;
        // Translucency has no column in the table, so it is set here for the whole second nibble.
        if (s == 9) {
            m_translucent = 1;
            m_detectedByInfravision = 0;
        }
        if (s == 13) {
            m_combatRound[0].SetResRef("RBZOMB1");
            m_combatRound[1].SetResRef("RBZOMB2");
        }
        return;
    }
}

// The built-in rows of the general monster kind: by the id's second nibble
// S, the elemental rows of S = 3 by the middle and low nibbles, the rows of
// S = 15 by the low byte, and the fallback row for any id no row names.

#include "tarvon/anim/CGameAnimationTypeMonster.h"

namespace {

// A value the row leaves as it was.
constexpr int16_t kKeep = -1;

// Bits can be joined with |, as in kRowShade. ApplyRow writes a fixed value for a set bit and does
// nothing for a clear one, so a row can switch such a trait on but never off.
enum MonsterRowFlags : uint16_t {
    kRowNoInfravision = 0x1,
    kRowEllipse12 = 0x2,
    kRowTranslucent = 0x4,
    kRowBrightest = 0x8,
    kRowLightSource = 0x10,
    kRowPathSmooth = 0x20,
};

// Filled by position, so the member order must match the tables below, and a row may stop early
// only after death, where the defaults begin. The numbers are int16_t so that kKeep stays distinct
// from the byte values: a chunks entry of 255 is real data, while -1 means skip.
struct MonsterRow {
    const char* prefix;       // null: left as it was
    int16_t move;
    int16_t split;
    int16_t chunks;
    int16_t falseColor;
    int16_t soundFreq;
    int16_t personalSpace;
    int16_t blood;
    const char* death;        // null: left as it was; "": no sound
    uint16_t flags = 0;
    const char* glow = nullptr;
    const char* newPalette = nullptr;
    const char* palette1 = nullptr;
    const char* palette2 = nullptr;
};

// Zero is not the same as K: a falseColor of 0 overwrites the field, while K leaves whatever was
// there before the row was applied.
constexpr int16_t K = kKeep;

// S = 1 to 14 (S = 3 has its own rows, S = 7 two by L).
constexpr MonsterRow kRowBasilisk{"MBAS", 6, K, 255, 0, 70, 5, K, "FAL_03B"};
constexpr MonsterRow kRowBeetle{"MBER", 4, K, 255, 0, 60, 3, K, "FAL_03B"};
constexpr MonsterRow kRowDog{"MDOG", 6, K, 255, 0, 150, K, K, "FAL_01B"};
constexpr MonsterRow kRowShifter{"MDOP", 6, K, K, 0, 5, K, 60, nullptr};
constexpr MonsterRow kRowShade{"MSHD", 9, 1, K, 0, 8, K, 66, nullptr, kRowNoInfravision | kRowPathSmooth | kRowTranslucent};
constexpr MonsterRow kRowShadeOther{"", K, K, K, 0, K, K, 66, nullptr, kRowNoInfravision};
constexpr MonsterRow kRowSlime{"MSLI", 2, K, 255, 0, 24, 5, K, "", kRowTranslucent | kRowNoInfravision};
constexpr MonsterRow kRowSpider{"MSPI", 5, K, 255, 0, 20, 3, 51, nullptr};
constexpr MonsterRow kRowWolf{"MWLF", 8, K, 255, 0, 150, K, K, "FAL_01B"};
constexpr MonsterRow kRowTwelve{"", 6, K, K, K, 4, K, K, "FAL_01B"};
constexpr MonsterRow kRowFourteen{"", 10, K, K, 0, 5, K, K, nullptr};

// Used for an S without a case, for a low nibble below its case's limit, and for an S = 3 or S =
// 15 id missing from its table. It names no blood or sound frequency, so values set earlier
// survive it.
constexpr MonsterRow kFallback{"ARAB", 9, 1, 255, 0, K, 3, K, "FAL_01B", kRowEllipse12};

// m and l are the middle and low nibbles of the id, and both must match. Keep each pair unique:
// the search runs to the end of the table, so a later duplicate would win.
struct ElementalRow {
    int m, l;
    MonsterRow row;
};
// K in the split, chunks, falseColor and blood columns keeps what SetDefaults assigns for S = 3
// just before the search: 1, 255, 0 and 50. A number put there would override that common value
// for its row alone.
constexpr ElementalRow kElementalRows[] = {
    {0, 0, {"MEAE", 10, K, K, K, 8, 5, K, "FAL_03B"}},
    {0, 1, {"MEAS", 7, K, K, K, 8, 3, K, nullptr}},
    {0, 2, {"MEAE", 10, K, K, K, 8, 5, K, "FAL_03B", 0, nullptr, "MEAE_SH"}},
    {1, 0, {"MFIE", 10, K, K, K, 8, 3, K, "FAL_03B"}},
    {1, 1, {"MFIS", 7, K, K, K, 8, 3, K, nullptr}},
    {1, 2, {"MFIE", 10, K, K, K, 8, 3, K, "FAL_03B", 0, nullptr, "MFIEG1B", "MFIEG1B", "MFIEG2B"}},
    {1, 3, {"MFIS", 7, K, K, K, 8, 3, K, nullptr, 0, nullptr, "MFIEG1B", "MFIEG1B", "MFIEG2B"}},
    {1, 4, {"MFIE", 10, K, K, K, 8, 3, K, "FAL_03B", 0, nullptr, "MFIEG3B", "MFIEG31", "MFIEG3B"}},
    {2, 0, {"MAIR", 10, K, K, K, 8, 5, K, "FAL_03B"}},
    {2, 1, {"MAIS", 7, K, K, K, 8, 3, K, nullptr}},
};

// low is compared with the whole low byte of the id, both nibbles together, unlike the m and l
// pair of ElementalRow.
struct LowByteRow {
    uint8_t low;
    MonsterRow row;
};
constexpr uint16_t NI = kRowNoInfravision;
// The low bytes have gaps: 0x1A to 0x1F, 0x25, 0x26 and everything above 0x41 find no row and end
// at kFallback. The falseColor column is K throughout, which keeps the 0 that SetDefaults stores
// for S = 15.
constexpr LowByteRow kFifteenRows[] = {
    {0x00, {"MTRO", 10, 1, 255, K, 8, 3, 50, "FAL_03B"}},
    {0x01, {"MMIN", 8, 1, K, K, 6, K, 61, nullptr}},
    {0x02, {"MBEH", 8, 1, 255, K, K, 5, 61, "FAL_03B"}},
    {0x03, {"MIMP", 11, 1, 255, K, K, K, 61, "FAL_01B"}},
    {0x04, {"MIGO", 13, 1, 255, K, 6, 7, 26, "FAL_03B", NI}},
    {0x05, {"MDJI", 11, 1, 255, K, K, 3, K, nullptr}},
    {0x06, {"MDJL", 11, 1, 255, K, 9, 3, K, nullptr}},
    {0x07, {"MGLC", 13, 1, 255, K, 6, 3, 93, "FAL_03B", NI}},
    {0x08, {"MOTY", 4, 1, 255, K, 2, 7, K, "FAL_03B"}},
    {0x09, {"MSAH", 11, 1, K, K, 9, K, K, nullptr}},
    {0x0A, {"MGCP", 12, 1, K, K, 150, K, K, nullptr}},
    {0x0B, {"MGCL", 12, 1, K, K, 150, K, K, nullptr}},
    {0x0C, {"MKUO", 12, 1, K, K, 9, K, K, nullptr}},
    {0x0D, {"MLIC", 2, 1, K, K, 9, K, K, nullptr, NI}},
    {0x0E, {"MDLI", 12, 1, K, K, 9, K, K, "FAL_01B", NI}},
    {0x0F, {"MTRS", 10, 1, 255, K, 8, 3, 50, nullptr}},
    {0x10, {"MRAK", 10, 1, K, K, 8, 3, K, nullptr}},
    {0x11, {"MUMB", 13, 1, 255, K, 4, 3, K, "FAL_03B"}},
    {0x12, {"MVAM", 13, 1, K, K, 4, 3, K, nullptr, NI}},
    {0x13, {"MSNK", 13, 1, 255, K, 4, 3, K, "FAL_03B"}},
    {0x14, {"MGIT", 9, 1, K, K, 4, 3, K, nullptr}},
    {0x15, {"MBES", 8, 1, 255, K, K, 3, 61, nullptr}},
    {0x16, {"AMOO", 12, 1, 255, K, K, 5, K, nullptr}},
    {0x17, {"ARAB", 9, 1, 255, K, K, 3, K, "FAL_01B", kRowEllipse12}},
    {0x18, {"ADER", 12, 1, 255, K, K, 3, K, nullptr}},
    {0x19, {"MDSW", 9, 1, 255, K, K, 3, K, "FAL_01B"}},
    {0x20, {"AGRO", 9, 1, 255, K, K, 3, K, "FAL_01B", kRowEllipse12}},
    {0x21, {"APHE", 9, 1, 255, K, K, 3, K, "FAL_01B", kRowEllipse12}},
    {0x22, {"MVAF", 13, 1, K, K, 4, 3, K, nullptr, NI}},
    {0x23, {"MSAT", 14, 1, K, K, 7, K, K, "FAL_03B"}},
    {0x24, {"NPIR", 9, 1, K, K, 4, 3, K, nullptr}},
    {0x27, {"MDRO", 9, 1, K, K, 4, 3, K, nullptr}},
    {0x28, {"MKUL", 14, 1, K, K, 7, K, K, "FAL_03B"}},
    {0x29, {"MFDR", 9, 1, K, K, 4, 3, K, nullptr}},
    {0x2A, {"NSAI", 5, 1, K, K, 6, 3, K, nullptr}},
    {0x2B, {"MMAX", 12, K, K, K, 6, 3, K, nullptr}},
    {0x2C, {"NSOL", 9, 1, K, K, 6, 3, K, nullptr}},
    {0x2D, {"MWFM", 9, 1, 255, K, K, 3, K, "FAL_01B"}},
    {0x2E, {"MRAV", 9, 1, 255, K, K, 5, K, "FAL_03B"}},
    {0x2F, {"MSPS", 9, 1, 255, K, K, 3, K, "FAL_01B"}},
    {0x30, {"NBOH", 9, 1, K, K, K, 3, K, nullptr, NI}},
    {0x31, {"NELL", 7, 1, K, K, K, 3, K, nullptr}},
    {0x32, {"MSLY", 9, 1, K, K, K, 3, K, nullptr}},
    {0x33, {"MKUR", 12, K, K, K, 6, 3, K, nullptr}},
    {0x34, {"MDOC", 12, K, K, K, 6, 3, K, nullptr}},
    {0x35, {"MMIS", 9, 1, K, K, 6, 3, K, nullptr, kRowTranslucent}},
    {0x36, {"NSHD", 12, 1, K, K, 6, 3, K, nullptr}},
    {0x37, {"NIRE", 9, 1, K, K, 6, 3, K, nullptr}},
    {0x38, {"MEYE", 12, K, 255, K, K, 3, K, "FAL_01B"}},
    {0x39, {"MMST", 9, K, 255, K, K, 3, K, "FAL_01B", kRowBrightest | NI}},
    {0x3A, {"NIRO", 9, 1, K, K, 6, 3, K, nullptr}},
    {0x3B, {"MSOL", 9, 1, K, K, 6, 3, K, nullptr, kRowBrightest | kRowLightSource, "MSOG"}},
    {0x3C, {"MASL", 9, 1, K, K, 6, 3, K, nullptr, kRowBrightest | kRowLightSource, "MASG"}},
    {0x3D, {"MMEL", 9, 0, K, K, 6, 6, K, nullptr}},
    {0x3E, {"MFIG", 9, 1, K, K, 6, 5, K, nullptr}},
    {0x3F, {"MFIG", 9, 1, K, K, 6, 5, K, nullptr, 0, nullptr, "MFIGG1B"}},
    {0x40, {"MGLM", 13, 1, 255, K, 6, 3, 93, "FAL_03B", NI}},
    {0x41, {"MDJC", 11, 1, 255, K, 9, 3, K, nullptr}},
};

// Writes only the fields the row names, so it must run after the common values of a case are set:
// where both give a value, the row's wins.
void ApplyRow(CGameAnimationTypeMonster& monster, const MonsterRow& row)
{
    if (row.prefix != nullptr)
        monster.m_resRef = row.prefix;
    // The base and the current move scale are set together so that they start out equal.
    if (row.move != K)
        monster.m_moveScale = monster.m_moveScaleCurrent = uint8_t(row.move);
    if (row.split != K)
        monster.m_splitCevs = row.split;
    // The K test comes before the cast; after it, -1 would turn into 255, which is a value the
    // rows really use.
    if (row.chunks != K)
        monster.m_colorChunks = uint8_t(row.chunks);
    if (row.falseColor != K)
        monster.m_falseColor = row.falseColor;
    if (row.soundFreq != K)
        monster.m_soundFreq = row.soundFreq;
    if (row.personalSpace != K)
        monster.m_personalSpace = uint8_t(row.personalSpace);
    if (row.blood != K)
        monster.m_colorBlood = uint8_t(row.blood);
    if (row.death != nullptr)
        monster.m_deathSound = row.death;
    if (row.flags & kRowNoInfravision)
        monster.m_detectedByInfravision = 0;
    // Only the right side of the ellipse rectangle changes; its other sides stay as they were.
    if (row.flags & kRowEllipse12)
        monster.m_rEllipse.right = 12;
    if (row.flags & kRowTranslucent)
        monster.m_translucent = 1;
    if (row.flags & kRowBrightest)
        monster.m_brightest = 1;
    if (row.flags & kRowLightSource)
        monster.m_lightSource = 1;
    if (row.flags & kRowPathSmooth)
        monster.m_pathSmooth = 1;
    // The switch and the glow prefix go together, so m_bGlow is never raised here without a name
    // to go with it.
    if (row.glow != nullptr) {
        monster.m_bGlow = 1;
        monster.m_resRefGlow = row.glow;
    }
    // Independent of the palette pair below: the 0x3F row of S = 15 names a new palette and no
    // pair, and then m_bPalettes is left alone.
    if (row.newPalette != nullptr) {
        monster.m_bNewPalette = 1;
        monster.m_newPalette.SetResRef(row.newPalette);
    }
    // Only palette1 is tested, yet both names are copied. A row that gives the first must
    // therefore give the second as well, as the three fire rows that use them do.
    if (row.palette1 != nullptr) {
        monster.m_bPalettes = 1;
        monster.m_palette1 = row.palette1;
        monster.m_palette2 = row.palette2;
    }
}

} // namespace

// The top nibble of the id plays no part. For 0x7313, s = 3, m = 1 and l = 3: the common S = 3
// values are set, m = 1 adds the light source, and the {1, 3} row then gives MFIS with move scale
// 7 and its palettes.
void CGameAnimationTypeMonster::SetDefaults(uint16_t id)
{
    const int s = (id >> 8) & 0xF, m = (id >> 4) & 0xF, l = id & 0xF;
    const MonsterRow* row = nullptr;
    switch (s) {
    // In the single-row cases the row serves every low nibble from its limit up. Here l = 2 to 15
    // gives kRowBasilisk, while 0 and 1 leave the pointer null and end at the fallback.
    case 1: row = l >= 2 ? &kRowBasilisk : nullptr; break;
    case 2: row = l >= 4 ? &kRowBeetle : nullptr; break;
    // These values depend only on S and m, and are stored whether or not a row matches. An id with
    // m = 2 and l = 2 has no row: it takes the fallback's prefix and move scale but stays
    // translucent, with blood 50 and path smoothing on.
    case 3:
        m_colorChunks = 255;
        m_pathSmooth = 1;
        m_falseColor = 0;
        m_colorBlood = 50;
        m_splitCevs = 1;
        if (m == 1)
            m_lightSource = 1;
        if (m == 2)
            m_translucent = 1;
        for (const ElementalRow& elemental : kElementalRows)
            if (elemental.m == m && elemental.l == l)
                row = &elemental.row;
        break;
    case 4: row = l >= 3 ? &kRowDog : nullptr; break;
    case 5: row = l >= 2 ? &kRowShifter : nullptr; break;
    // Three outcomes by low nibble: exactly 3 takes the full shade row, 4 to 15 the sparse one,
    // and 0 to 2 the fallback.
    case 7: row = l == 3 ? &kRowShade : l >= 4 ? &kRowShadeOther : nullptr; break;
    case 9: row = l >= 5 ? &kRowSlime : nullptr; break;
    case 10: row = l >= 5 ? &kRowSpider : nullptr; break;
    case 11: row = l >= 7 ? &kRowWolf : nullptr; break;
    case 12: row = l >= 2 ? &kRowTwelve : nullptr; break;
    case 14: row = l >= 2 ? &kRowFourteen : nullptr; break;
    // Set for the whole S = 15 group, so an id that misses the table still has path smoothing on
    // when the fallback row is applied.
    case 15:
        m_pathSmooth = 1;
        m_falseColor = 0;
        for (const LowByteRow& fifteen : kFifteenRows)
            if (fifteen.low == (id & 0xFF))
                row = &fifteen.row;
        break;
    // S = 0, 6, 8 and 13 come here and keep the null row.
    default: break;
    }
    // The one place where a row is applied, so each id gets exactly one row, on top of anything
    // its case stored.
    ApplyRow(*this, row != nullptr ? *row : kFallback);
}

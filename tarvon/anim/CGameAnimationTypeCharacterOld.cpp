/*
 * Animates a character drawn from a body, a shadow and up to three item layers, each holding a
 * plain and an extend cell per action. The constructor takes the settings from the INI or from
 * built-in defaults, binds the body and shadow files and sets the first facing. SetSequence
 * chooses the action's file and cycle group, then SetDirection chooses the cell and sequence each
 * layer draws. Frame stepping, bounds and Render all work on the resulting m_drawn pointers. A
 * null m_drawn means an item is not worn, while the body's and shadow's are used unchecked and
 * must be set first.
 */
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Facing pairs per cycle group.
constexpr int32_t kOldCharPairs = 8;

// Zero means "unchanged" only in the fields marked so; in the others, such as falseColor or
// canLieDown, it is a real setting that turns something off.
struct OldCharRow {
    const char* resRef;
    const char* heightCode;
    const char* shadow;
    int32_t soundFreq;
    int32_t falseColor;
    int32_t equipHelmet;
    uint8_t chunks;   // 0: unchanged
    uint8_t blood;    // 0: unchanged
    uint8_t infravision;
    uint8_t canLieDown;
    uint8_t personalSpace;  // 0: unchanged
};

// Subtype 4, low nibble 0 to 6.
constexpr OldCharRow kOldCharRows[7] = {
    {"UTAM", "WPM", "CSHD", 5, 1, 1, 0, 0, 1, 1, 0},
    {"UQAL", "WPL", "CSHD", 4, 0, 0, 0, 0, 1, 1, 0},
    {"CMNK", "WPM", "CSHD", 5, 1, 0, 0, 0, 1, 1, 0},
    {"MSKL", "WPM", "CSHD", 5, 1, 1, 255, 37, 0, 1, 0},
    {"UYOT", "WPL", "SSHD", 5, 0, 0, 255, 0, 1, 0, 0},
    {"MDGU", "WPL", "CSHD", 5, 1, 1, 255, 34, 0, 1, 0},
    {"MDGU", "WPL", "CSHD", 5, 1, 1, 255, 34, 0, 1, 7},
};

// A resource name is at most eight characters: longer names are cut, so
// an over-long extend name names its base file.
CString CutName(const CString& name)
{
    return name.GetLength() > 8 ? name.Left(8) : name;
}

void StepBack16(CVidCell* cell)
{
    if (cell != nullptr)
        cell->FrameSet(uint16_t(cell->m_nCurrentFrame - 1));
}

} // namespace

// Plain cells lie at even places, extend cells at odd ones. A layer without CA closes the gap, so
// later slots move down by one: A1, slot 3, has its extend cell at 7 with CA and at 5 without.
// Asking such a layer for CA gives null.
CVidCell* CCharacterOldLayer::Cell(int slot, bool extend) const
{
    if (slot < 0 || slot >= kSlots)
        return nullptr;
    int index = slot;
    if (!m_hasCA) {
        if (slot == kCA)
            return nullptr;
        if (slot > kCA)
            --index;
    }
    return &m_cells[index * 2 + (extend ? 1 : 0)];
}

CGameAnimationTypeCharacterOld::CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, int32_t facing)
{
    using L = CCharacterOldLayer;
    m_moveScale = m_moveScaleCurrent = g_engineIdentity.engineMode != 0 ? 9 : 8;
    // SetDefaults sets m_soundFreq anew for every id, so the frequency chosen here counts only
    // when ReadKindINI succeeds. The death sound is not touched there.
    const int32_t low = id & 0xF;
    if (low == 0 || low == 1 || low == 5) {
        m_soundFreq = 5;
    } else {
        m_soundFreq = 4;
        m_deathSound = "FAL_01B";
    }
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    CalculateEllipse();

    const CString body = m_resRef + m_armorCode;
    static const char* const kSuffix[L::kSlots] = {"G1", "W2", "CA", "A1", "A3", "A5"};
    for (int slot = 0; slot < L::kSlots; ++slot) {
        LoadPair(m_body, slot, body, kSuffix[slot]);
        LoadPair(m_shadow, slot, m_resRefShadow, kSuffix[slot], true);
    }
    // Body and shadow need a drawn cell before SetDirection runs at the end, as it reads the
    // body's frame and uses the shadow's cell unchecked.
    m_body.Use(L::kG1);
    m_body.m_drawn = m_body.m_sequence;
    const bool mirror = MonsterAnimSpriteMirror();
    if (m_falseColor) {
        MonsterAnimSetRanges(m_charPalette, colors);
        for (int slot = 0; slot < L::kSlots; ++slot) {
            m_body.Cell(slot, false)->SetPalette(m_charPalette);
            if (!mirror)
                m_body.Cell(slot, true)->SetPalette(m_charPalette);
        }
    }
    m_attackStyle = kStyleStart;
    for (auto [layer, palette] : {std::pair{&m_weapon, &m_weaponPalette}, std::pair{&m_shield, &m_shieldPalette},
                                  std::pair{&m_helmet, &m_helmetPalette}}) {
        for (int slot = 0; slot < L::kSlots; ++slot) {
            if (CVidCell* cell = layer->Cell(slot, false))
                cell->SetPalette(*palette);
            if (CVidCell* cell = layer->Cell(slot, true); cell != nullptr && !mirror)
                cell->SetPalette(*palette);
        }
        // The item layers start as not worn. Their cells already have palettes, but the null
        // pointers keep them out of stepping, bounds and drawing.
        layer->m_drawn = layer->m_sequence = layer->m_extend = nullptr;
    }
    m_shadow.Use(L::kG1);
    m_shadow.m_drawn = m_shadow.m_sequence;
    // Both values must be set before SetDirection reads them. Facings 0 to 9 come from the plain
    // files, 10 to 15 from the extend or mirrored ones.
    m_cycleGroup = 1;
    m_extendDirection = 9;
    SetDirection(facing);
}

CGameAnimationTypeCharacterOld::~CGameAnimationTypeCharacterOld() = default;

// Bits 8 to 11 of the id are the subtype and bits 0 to 3 the row; bits 4 to 7 play no part. So
// 0x6405 and 0x6415 both take row 5, MDGU, while 0x6407 has no row and gets the fallback.
void CGameAnimationTypeCharacterOld::SetDefaults(uint16_t id)
{
    const int32_t subtype = (id >> 8) & 0xF, low = id & 0xF;
    if (subtype == 4 && low <= 6) {
        const OldCharRow& row = kOldCharRows[low];
        m_resRef = row.resRef;
        m_heightCode = m_heightCodeHelmet = row.heightCode;
        m_resRefShadow = row.shadow;
        m_soundFreq = row.soundFreq;
        m_falseColor = row.falseColor;
        m_equipHelmet = row.equipHelmet;
        if (row.chunks != 0)
            m_colorChunks = row.chunks;
        if (row.blood != 0)
            m_colorBlood = row.blood;
        m_detectedByInfravision = row.infravision;
        m_canLieDown = row.canLieDown;
        if (row.personalSpace != 0)
            m_personalSpace = row.personalSpace;
        m_armorMaxCode = '1';
        if (m_soundRef.GetResRef()[0] == 0)
            m_soundRef = m_resRef.Left(8);
        return;
    }
    // The rule tables hold no character-animation settings for these ids:
    // the fallback body, without a sound table of its own.
    m_colorChunks = 255;
    m_falseColor = 0;
    m_equipHelmet = 0;
    m_canLieDown = 0;
    m_resRef = "UYOT";
    m_heightCode = m_heightCodeHelmet = "WPL";
    m_resRefShadow = "SSHD";
    m_soundFreq = 5;
    m_armorMaxCode = '1';
}

// With mirroring, only the shadow gets a second file, ending in X; the other layers reuse their
// plain pictures. A name like UTAM1G1E has exactly eight characters, so one more letter in the
// prefix would cut off the E.
void CGameAnimationTypeCharacterOld::LoadPair(CCharacterOldLayer& layer, int slot, const CString& prefix,
                                             const char* suffix, bool shadow)
{
    CVidCell* base = layer.Cell(slot, false);
    if (base == nullptr)
        return;
    const CString name = prefix + suffix;
    base->SetResRef(CutName(name).GetString());
    const bool mirror = MonsterAnimSpriteMirror();
    if (!mirror)
        layer.Cell(slot, true)->SetResRef(CutName(name + "E").GetString());
    else if (shadow)
        layer.Cell(slot, true)->SetResRef(CutName(name + "X").GetString());
}

// G1 also holds cycles that are not walking, so there the group must be 0; W2 counts in any group.
// The test uses m_sequence, which stays the plain cell when the extend one is drawn.
bool CGameAnimationTypeCharacterOld::Walking() const
{
    return (m_body.m_sequence == m_body.Cell(CCharacterOldLayer::kG1, false) && m_cycleGroup == 0) ||
           m_body.m_sequence == m_body.Cell(CCharacterOldLayer::kW2, false);
}

int32_t CGameAnimationTypeCharacterOld::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// A mirrored facing borrows the pair on the other side. Walking 13 gives 16 - 13 = 3, pair 1 of
// W2. Outside walking, odd facings share the pair of the even one below: 13 gives 17 - 13 = 4,
// pair 2, the mirror image of 12. With 16 there, 13 would show the wrong pair.
void CGameAnimationTypeCharacterOld::OrientLikeBody(CCharacterOldLayer& layer, int32_t frame) const
{
    const int32_t d = m_direction;
    int32_t pair = d / 2;
    if (MonsterAnimSpriteMirror()) {
        layer.m_drawn = layer.m_sequence;
        if (d > m_extendDirection)
            pair = ((Walking() ? 16 - d : 17 - d) % 16) / 2;
    } else {
        layer.m_drawn = d > m_extendDirection ? layer.m_extend : layer.m_sequence;
    }
    if (layer.m_drawn == nullptr)
        return;
    // Eight pairs make up a group: pair 2 in group 5 is sequence 42. The frame is passed in so
    // that all layers stay in step.
    layer.m_drawn->SequenceSet(pair + kOldCharPairs * m_cycleGroup);
    layer.m_drawn->FrameSet(frame);
}

void CGameAnimationTypeCharacterOld::SetDirection(int32_t facing)
{
    using L = CCharacterOldLayer;
    // Read first, because the steps below may change which cell the body draws.
    const int32_t frame = m_body.m_drawn != nullptr ? m_body.m_drawn->m_nCurrentFrame : 0;
    m_direction = int16_t(facing & 15);
    const int32_t d = m_direction;
    if (Walking()) {
        // The sixteen walking facings are split over two files, even ones in G1 and odd ones in
        // W2, so a turn while walking can change the file of every worn layer.
        const int slot = (d & 1) ? L::kW2 : L::kG1;
        m_body.Use(slot);
        m_shadow.Use(slot);
        for (L* layer : {&m_weapon, &m_shield, &m_helmet})
            if (layer->m_drawn != nullptr)
                layer->Use(slot);
    }
    OrientLikeBody(m_body, frame);
    // The shadow falls the same way in both modes: its extend or mirrored
    // ("X") file holds the high facings.
    m_shadow.m_drawn = d > m_extendDirection ? m_shadow.m_extend : m_shadow.m_sequence;
    m_shadow.m_drawn->SequenceSet(d / 2 + kOldCharPairs * m_cycleGroup);
    m_shadow.m_drawn->FrameSet(frame);
    for (L* layer : {&m_weapon, &m_shield, &m_helmet})
        if (layer->m_drawn != nullptr)
            OrientLikeBody(*layer, frame);
}

// Joins an item layer to the body in mid-animation. Orienting it sets m_drawn, and from then on
// the layer counts as worn. A body on an attack or CA file still gives G1 here; the next
// SetSequence can bring the layer along.
void CGameAnimationTypeCharacterOld::PlaceLayer(CCharacterOldLayer& layer)
{
    const int slot = m_body.m_sequence == m_body.Cell(CCharacterOldLayer::kW2, false) ? CCharacterOldLayer::kW2
                                                                                      : CCharacterOldLayer::kG1;
    layer.Use(slot);
    OrientLikeBody(layer, m_body.m_drawn->m_nCurrentFrame);
}

// Returns the sequence number the caller is left with, which can differ from the request: 14 and
// 15 become 7, and the attacks 11 to 13 become 0. A number outside 1 to 16 only restarts the
// frames.
int16_t CGameAnimationTypeCharacterOld::SetSequence(int16_t sequence)
{
    using L = CCharacterOldLayer;
    m_renderWeapons = m_renderHelmet = 1;
    if (sequence <= 0 || sequence > 16) {
        // No cells change: the frames start over and the layers show again.
        for (const CCharacterOldLayer* layer : {&m_body, &m_shadow, &m_weapon, &m_shield, &m_helmet})
            if (layer->m_drawn != nullptr)
                layer->m_drawn->FrameSet(0);
        return sequence;
    }
    // Taken before the switch changes file and group; the random start below depends on what was
    // playing before.
    const bool wasG1 = m_body.m_sequence == m_body.Cell(L::kG1, false);
    const uint16_t previousGroup = m_cycleGroup;
    int16_t returned = sequence;
    bool randomStart = false;
    // The body and its shadow always; the item layers that exist when asked.
    auto use = [&](int slot, bool weapon, bool shield, bool helmet) {
        m_body.Use(slot);
        m_shadow.Use(slot);
        if (weapon && m_weapon.m_drawn != nullptr)
            m_weapon.Use(slot);
        if (shield && m_shield.m_drawn != nullptr)
            m_shield.Use(slot);
        if (helmet && m_helmet.m_drawn != nullptr)
            m_helmet.Use(slot);
    };
    switch (sequence) {
    case 1:
    case 5:
    case 16:
        use(L::kG1, false, false, false);
        m_cycleGroup = 6;
        m_renderWeapons = m_renderHelmet = 0;
        break;
    case 2:
    case 3: {
        use(L::kCA, false, false, true);
        // Two random bits pick one of four variants: sequence 2 uses the odd groups 1, 3, 5, 7 and
        // sequence 3 the even groups 0, 2, 4, 6.
        const int32_t k = (PellixRand() >> 13) & 3;
        m_cycleGroup = uint16_t(sequence == 2 ? 2 * k + 1 : 2 * k);
        m_renderWeapons = 0;
        break;
    }
    case 4:
        use(L::kG1, true, true, true);
        m_cycleGroup = 5;
        break;
    case 6:
        use(L::kG1, true, true, true);
        m_cycleGroup = 2;
        // Only entering this cycle picks a random frame. Asking for it again while it plays
        // restarts at frame 0.
        randomStart = !(wasG1 && previousGroup == 2);
        break;
    case 7:
    case 14:
    case 15:
        // The shield follows too: left on an attack file it would be drawn
        // from the wrong pictures while the body stands ready.
        use(L::kG1, true, true, true);
        m_cycleGroup = m_attackStyle >= 32 ? 3 : 1;
        randomStart = !(wasG1 && previousGroup == m_cycleGroup);
        returned = 7;
        break;
    case 8:
        use(L::kA1, true, true, true);
        m_cycleGroup = m_attackStyle == kStyleA1Only ? 1 : 0;
        break;
    case 9:
        use(L::kG1, false, false, false);
        m_cycleGroup = 7;
        m_renderWeapons = m_renderHelmet = 0;
        break;
    case 10:
        // Only the body: SetDirection puts every layer on G1 or W2 by the
        // facing, all sixteen of them.
        m_body.Use(L::kG1);
        m_cycleGroup = 0;
        break;
    case 11:
    case 12:
    case 13:
        use(sequence == 11 ? L::kA1 : sequence == 12 ? L::kA3 : L::kA5, true, true, true);
        m_cycleGroup = 0;
        returned = 0;
        break;
    default: break;
    }
    // Outside walking the facing is rounded down to an even one, 13 to 12, and the rounded value
    // is what m_direction keeps. Walking alone uses all sixteen.
    SetDirection(sequence == 10 ? m_direction : (m_direction & ~1));
    int32_t frame = 0;
    // Must follow SetDirection, which selects the cell and sequence whose length is asked for
    // here.
    if (randomStart)
        frame = MonsterAnimRandomFrame(m_body.m_drawn->GetSequenceLength(m_body.m_drawn->m_nCurrentSequence));
    m_body.m_drawn->FrameSet(frame);
    m_shadow.m_drawn->FrameSet(frame);
    for (auto [layer, shown] : {std::pair{&m_weapon, m_renderWeapons}, std::pair{&m_shield, m_renderWeapons},
                                std::pair{&m_helmet, m_renderHelmet}})
        if (shown && layer->m_drawn != nullptr)
            layer->m_drawn->FrameSet(frame);
    if (sequence == 1)
        DecrementFrame();
    return returned;
}

int32_t CGameAnimationTypeCharacterOld::IsBeginningOfSequence() const
{
    return m_body.m_drawn->m_nCurrentFrame == 0 ? 1 : 0;
}

// A body whose resource is absent counts as finished, so a caller waiting for the end is not held
// up by it.
int32_t CGameAnimationTypeCharacterOld::IsEndOfSequence() const
{
    return m_body.m_drawn->GetRes() == nullptr || m_body.m_drawn->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeCharacterOld::IsFrameCycleDone() const
{
    return m_body.m_drawn->GetRes() == nullptr || m_body.m_drawn->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeCharacterOld::IncrementFrame()
{
    for (const CCharacterOldLayer* layer : {&m_body, &m_shadow, &m_weapon, &m_shield, &m_helmet})
        if (layer->m_drawn != nullptr)
            layer->m_drawn->FrameAdvance();
}

void CGameAnimationTypeCharacterOld::DecrementFrame()
{
    // Frame numbers are 16 bits: 0 steps back to 65535, and the next
    // advance shows frame 0 again.
    for (const CCharacterOldLayer* layer : {&m_body, &m_shadow, &m_weapon, &m_shield, &m_helmet})
        StepBack16(layer->m_drawn);
}

bool CGameAnimationTypeCharacterOld::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_body.m_drawn->m_nCurrentSequence);
    frame = int16_t(m_body.m_drawn->m_nCurrentFrame);
    return true;
}

bool CGameAnimationTypeCharacterOld::GetCurrentResRefs(CString& body, CString& weapon, CString& shield,
                                                       CString& helmet) const
{
    auto name = [](const CCharacterOldLayer& layer) {
        return layer.m_drawn != nullptr ? CString(layer.m_drawn->GetResRef()) : CString();
    };
    body = name(m_body);
    weapon = name(m_weapon);
    shield = name(m_shield);
    helmet = name(m_helmet);
    return true;
}

// Lines the cells up on a common centre, then finds the extent. A body of 40x60 with centre 20,50
// and a shadow of 60x30 with centre 25,10 join at 25,50: right is max(45, 60) = 60 and bottom
// max(60, 70) = 70. The joined centre must be complete before the second loop. Hidden item layers
// are left out.
void CGameAnimationTypeCharacterOld::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    const CVidCell* cells[5] = {m_body.m_drawn, m_shadow.m_drawn};
    int n = 2;
    if (m_renderWeapons) {
        if (m_weapon.m_drawn)
            cells[n++] = m_weapon.m_drawn;
        if (m_shield.m_drawn)
            cells[n++] = m_shield.m_drawn;
    }
    if (m_renderHelmet && m_helmet.m_drawn)
        cells[n++] = m_helmet.m_drawn;
    CPoint sizes[5], centres[5];
    CPoint joined(0, 0);
    for (int i = 0; i < n; ++i) {
        MonsterAnimFrame(cells[i], sizes[i], centres[i]);
        joined = CPoint(std::max(joined.x, centres[i].x), std::max(joined.y, centres[i].y));
    }
    rect = CRect(0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        rect.right = std::max(rect.right, joined.x - centres[i].x + sizes[i].x);
        rect.bottom = std::max(rect.bottom, joined.y - centres[i].y + sizes[i].y);
    }
    centre = joined;
    if (GetHeight() == 0)
        m_height = sizes[0].y;
    MonsterAnimGrowFrame(*this, rect, centre);
}

CRect CGameAnimationTypeCharacterOld::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

void CGameAnimationTypeCharacterOld::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                            uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const bool mirrored = IsMirrored() != 0;
    uint32_t f = flags | 0x80 | (transparency != 0 ? 0x6 : 0x4);
    if (mirrored)
        f |= kDrawMirror;
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // The buffer is sized by the joined frame, so that is found first. If it cannot be opened,
    // nothing is drawn.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_body.m_drawn, m_newPaletteEntries);
    CVidCell* helmet = m_renderHelmet ? m_helmet.m_drawn : nullptr;
    CVidCell* shield = m_renderWeapons ? m_shield.m_drawn : nullptr;
    CVidCell* weapon = m_renderWeapons ? m_weapon.m_drawn : nullptr;
    for (CVidCell* cell : {m_body.m_drawn, m_shadow.m_drawn, helmet, shield, weapon})
        if (cell != nullptr)
            cell->SetTintColor(tint);
    // The shadow goes first so that the figure covers it, and it does not take the figure's
    // transparency.
    view.DrawCellToEffectBuffer(*m_shadow.m_drawn, centre.x, centre.y, f, 0);
    auto draw = [&](CVidCell* cell, bool shown = true) {
        if (cell != nullptr && shown)
            view.DrawCellToEffectBuffer(*cell, centre.x, centre.y, f, transparency);
    };
    // The order must suit the picture shown, not the facing asked for: a mirrored 12 shows the
    // picture of facing 4 and is layered like it.
    const int32_t e = mirrored ? (16 - m_direction) % 16 : m_direction;
    // Later draws cover earlier ones. At 8 and above the shield lies behind the body. The weapon
    // is named twice in two branches with opposite conditions, so it is drawn once, and above 8
    // the sense of m_weaponOnTop is reversed.
    if (e <= 2) {
        draw(m_body.m_drawn), draw(helmet), draw(shield), draw(weapon);
    } else if (e <= 7) {
        draw(weapon, !m_weaponOnTop), draw(m_body.m_drawn), draw(helmet), draw(shield), draw(weapon, m_weaponOnTop);
    } else if (e == 8) {
        draw(shield), draw(weapon), draw(m_body.m_drawn), draw(helmet);
    } else {
        draw(shield), draw(weapon, m_weaponOnTop), draw(m_body.m_drawn), draw(helmet), draw(weapon, !m_weaponOnTop);
    }
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

bool CGameAnimationTypeCharacterOld::ReadINI(const char* name)
{
    return ReadINIFrame(name, "character_old", [](CGameAnimationType& animation, const char* key, const char* value) {
        auto& c = static_cast<CGameAnimationTypeCharacterOld&>(animation);
        // Keys are told apart by a four-letter code, so a new key that shares it with an existing
        // one needs a further test, as HEIG has.
        switch (MakeUpperFourCC(key)) {
        case AnimIniCode("ARMO"): c.m_armorMaxCode = value[0]; break;
        case AnimIniCode("CAN_"): c.m_canLieDown = uint8_t(AnimIniNumber(value)); break;
        case AnimIniCode("DETE"): c.m_detectedByInfravision = uint8_t(AnimIniNumber(value)); break;
        case AnimIniCode("EQUI"): c.m_equipHelmet = AnimIniNumber(value); break;
        case AnimIniCode("FALS"): c.m_falseColor = AnimIniNumber(value); break;
        case AnimIniCode("HIDE"): c.m_hideWeapons = AnimIniNumber(value); break;
        case AnimIniCode("RESR"): c.m_resRef = value; break;
        case AnimIniCode("SHAD"): c.m_resRefShadow = value; break;
        case AnimIniCode("HEIG"):
            // "height" alone names nothing here; "height_code_helmet" is
            // told from "height_code" by its characters 10 to 13.
            if (std::strstr(key, "height_code") != nullptr) {
                if (std::strlen(key) >= 14 && std::strncmp(key + 10, "e_he", 4) == 0)
                    c.m_heightCodeHelmet = value;
                else
                    c.m_heightCode = value;
            }
            break;
        default: break;
        }
    });
}

void CGameAnimationTypeCharacterOld::WriteINI(char*& text, uint32_t& length) const
{
    // The names come from the INI without a length limit: the text is cut
    // at the buffer's end.
    char keys[2048];
    // The key names have to stay ones that ReadINI recognises. snprintf ends the text with a null
    // even when it is cut.
    std::snprintf(keys, sizeof(keys),
                  "armor_max_code=%c\ncan_lie_down=%d\ndetected_by_infravision=%d\nequip_helmet=%d\n"
                  "false_color=%d\nheight_code=%s\nheight_code_helmet=%s\nresref=%s\n",
                  m_armorMaxCode, int(m_canLieDown), int(m_detectedByInfravision), int(m_equipHelmet),
                  int(m_falseColor), m_heightCode.GetString(), m_heightCodeHelmet.GetString(), m_resRef.GetString());
    WriteKindINI("character_old", keys, text, length);
}

// The paper doll's dressing: armour level, helmet, shield and weapons, the
// attack style the weapons choose (which attack files every layer holds),
// the layers' palettes, colour effects and paperdoll picture names.

#include "tarvon/anim/CGameAnimationTypeCharacter.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

// Tested before the two-handed flags in EquipWeapon, so a melee item with both goes to the off
// hand.
constexpr uint32_t kFlagOffHand = CGameAnimationType::kWeaponOffHand;

void Bind(CVidCell& cell, const CString& name)
{
    cell.SetResRef(name.GetString());
}

} // namespace

// Lists all cells of one layer so that callers can treat its files alike. Of the six places at
// most five are filled, so the last stays null and ends the callers' loops. An unknown layer gives
// an empty list.
void CGameAnimationTypeCharacter::LayerCells(int32_t layer, CVidCell* (&cells)[6])
{
    std::fill(std::begin(cells), std::end(cells), nullptr);
    switch (layer) {
    case 0:
        cells[0] = &m_cellG1, cells[1] = &m_cellCA, cells[2] = &m_cellAttack1, cells[3] = &m_cellAttack2;
        cells[4] = &m_cellAttack3;
        break;
    case 1:
        cells[0] = &m_weaponCellG1, cells[1] = &m_weaponCellAttack1, cells[2] = &m_weaponCellAttack2;
        cells[3] = &m_weaponCellAttack3;
        break;
    case 2:
        cells[0] = &m_shieldCellG1, cells[1] = &m_shieldCellAttack1, cells[2] = &m_shieldCellAttack2;
        cells[3] = &m_shieldCellAttack3;
        break;
    case 3:
        cells[0] = &m_helmetCellG1, cells[1] = &m_helmetCellCA, cells[2] = &m_helmetCellAttack1;
        cells[3] = &m_helmetCellAttack2, cells[4] = &m_helmetCellAttack3;
        break;
    default: break;
    }
}

CVidColorPalette* CGameAnimationTypeCharacter::LayerPalette(int32_t layer)
{
    switch (layer) {
    case 0: return &m_charPalette;
    case 1: return &m_weaponPalette;
    case 2: return &m_shieldPalette;
    case 3: return &m_helmetPalette;
    default: return nullptr;
    }
}

// Writes ranges 0 to 6. Without a game there is no master palette to read, and the palette keeps
// what it had.
void CGameAnimationTypeCharacter::FillRanges(CVidColorPalette& palette, const CEquipColors& colors)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    for (int range = 0; range < 7; ++range)
        palette.SetRange(range, uint8_t(colors.m_values[range]), game->m_masterPalette);
}

// A null suffix leaves its cell on the file it had: after A1, A3, A5, a call with SA, null, null
// gives SA, A3, A5. A one-file style thus changes the first cell only.
void CGameAnimationTypeCharacter::LoadAttackCells(CVidCell* (&cells)[3], const CString& prefix, const char* a,
                                                  const char* b, const char* c)
{
    const char* suffixes[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        if (suffixes[i] != nullptr)
            Bind(*cells[i], prefix + suffixes[i]);
}

// The name is built from m_resRef and m_armorCode as they stand, so both must be set before the
// call. The three functions below depend likewise on their own layer's code.
void CGameAnimationTypeCharacter::BodyAttackCells(const char* a, const char* b, const char* c)
{
    CVidCell* cells[3] = {&m_cellAttack1, &m_cellAttack2, &m_cellAttack3};
    LoadAttackCells(cells, m_resRef + m_armorCode, a, b, c);
}

void CGameAnimationTypeCharacter::WeaponAttackCells(const char* a, const char* b, const char* c)
{
    CVidCell* cells[3] = {&m_weaponCellAttack1, &m_weaponCellAttack2, &m_weaponCellAttack3};
    LoadAttackCells(cells, m_heightCode + m_weaponCode, a, b, c);
}

void CGameAnimationTypeCharacter::ShieldAttackCells(const char* a, const char* b, const char* c)
{
    CVidCell* cells[3] = {&m_shieldCellAttack1, &m_shieldCellAttack2, &m_shieldCellAttack3};
    LoadAttackCells(cells, m_heightCode + m_shieldCode, a, b, c);
}

void CGameAnimationTypeCharacter::HelmetAttackCells(const char* a, const char* b, const char* c)
{
    CVidCell* cells[3] = {&m_helmetCellAttack1, &m_helmetCellAttack2, &m_helmetCellAttack3};
    LoadAttackCells(cells, m_heightCodeHelmet + m_helmetCode, a, b, c);
}

// Gives the attack files of the present style, so that armour or a helmet put on later matches the
// weapons already held. Without a matching case all three stay null and LoadAttackCells rebinds
// nothing.
void CGameAnimationTypeCharacter::StyleFiles(const char*& a, const char*& b, const char*& c) const
{
    a = b = c = nullptr;
    switch (m_attackStyle) {
    case kStyleRangedSA: a = "SA"; break;
    case kStyleRangedSX: a = "SX"; break;
    case kStyleRangedSS: a = "SS"; break;
    case kStyleOneHanded: a = "A1", b = "A3", c = "A5"; break;
    case kStyleTwoHanded: a = "A2", b = "A4", c = "A6"; break;
    case kStyleOffHandOnly:
    case kStyleTwoWeapons: a = "A7", b = "A8", c = "A9"; break;
    default: break;
    }
}

void CGameAnimationTypeCharacter::BuildLayer(CVidCell*& current, CVidCell*& group, CVidCell& g1,
                                             CVidColorPalette& palette, const CEquipColors& colors)
{
    current = group = &g1;
    FillRanges(palette, colors);
    // Each cycle group holds nine sequences, one per stored direction: group 2 with direction 3 is
    // sequence 21. The frame comes from the body's current cell, which must exist, so an item put
    // on in mid-cycle keeps step with the body.
    g1.SequenceSet(m_cycleGroup * 9 + StoredDirection());
    g1.FrameSet(m_currentCell->m_nCurrentFrame);
}

void CGameAnimationTypeCharacter::EquipArmor(char level, const CEquipColors& colors)
{
    // Levels are compared as signed characters, and one above the maximum changes nothing: with a
    // maximum of '4', '5' is turned away and '4' accepted.
    if (int8_t(m_armorMaxCode) < int8_t(level))
        return;
    // A prefix too short for the letter keeps its text: only the level
    // changes.
    if (m_resRef.GetLength() >= 4)
        m_resRef.SetAt(3, level == m_armorMaxCode ? m_resRefArmorSpecific : m_resRefArmorBase);
    ClearColorEffects(0x05);
    ClearColorEffects(0x04);
    ClearColorEffects(0x00);
    // The prefix letter and the level must both be set before the CA and attack cells are bound,
    // since their names contain them.
    m_armorCode = level;
    LoadBodyG1();
    Bind(m_cellCA, m_resRef + m_armorCode + "CA");
    const char *a, *b, *c;
    StyleFiles(a, b, c);
    BodyAttackCells(a, b, c);
    CVasGame* game = GameGetGame();
    if (game != nullptr)
        for (int range : {4, 5, 0})
            m_charPalette.SetRange(range, uint8_t(colors.m_values[range]), game->m_masterPalette);
}

void CGameAnimationTypeCharacter::EquipHeadgear(const CString& code, const CEquipColors& colors)
{
    if (!m_equipHelmet)
        return;
    ClearColorEffects(0x35);
    ClearColorEffects(0x34);
    ClearColorEffects(0x30);
    // Stored before HelmetAttackCells, which reads it. An empty code takes the helmet off: null
    // pointers mark the layer as not worn, while its cells stay bound.
    m_helmetCode = code;
    if (code.IsEmpty()) {
        m_currentHelmetCell = m_helmetGroupCell = nullptr;
        return;
    }
    const CString prefix = m_heightCodeHelmet + code;
    Bind(m_helmetCellG1, prefix + "G1");
    Bind(m_helmetCellCA, prefix + "CA");
    const char *a, *b, *c;
    StyleFiles(a, b, c);
    HelmetAttackCells(a, b, c);
    BuildLayer(m_currentHelmetCell, m_helmetGroupCell, m_helmetCellG1, m_helmetPalette, colors);
}

void CGameAnimationTypeCharacter::EquipShield(const CString& code, const CEquipColors& colors)
{
    ClearColorEffects(0x25);
    ClearColorEffects(0x24);
    ClearColorEffects(0x20);
    m_shieldCode = code;
    if (code.IsEmpty() || m_hideWeapons) {
        m_currentShieldCell = m_shieldGroupCell = nullptr;
        return;
    }
    Bind(m_shieldCellG1, m_heightCode + code + "G1");
    if (m_attackStyle == kStyleRangedSS)
        ShieldAttackCells("SS", nullptr, nullptr);
    else if (m_attackStyle == kStyleOneHanded)
        ShieldAttackCells("A1", "A3", "A5");
    BuildLayer(m_currentShieldCell, m_shieldGroupCell, m_shieldCellG1, m_shieldPalette, colors);
}

// Reads the code from m_weaponCode, so EquipWeapon and MainHand must store it first. With an empty
// code or hidden weapons the layer goes and m_weaponOnTop keeps its value.
void CGameAnimationTypeCharacter::SetWeaponLayer(const CEquipColors& colors, uint32_t flags)
{
    if (m_weaponCode.IsEmpty() || m_hideWeapons) {
        m_currentWeaponCell = m_weaponGroupCell = nullptr;
        return;
    }
    Bind(m_weaponCellG1, m_heightCode + m_weaponCode + "G1");
    m_weaponOnTop = (flags & kFlagOnTop) ? 1 : 0;
    BuildLayer(m_currentWeaponCell, m_weaponGroupCell, m_weaponCellG1, m_weaponPalette, colors);
}

// The six words of values choose the style, tested in order: any of the first three means melee,
// then word 3 gives SA, word 4 SX and word 5 SS. So 0,0,0,0,50,50 becomes SX. A null pointer reads
// as six zeros, and nothing changes, not even the stored code.
void CGameAnimationTypeCharacter::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                              const uint16_t* values)
{
    static constexpr uint16_t kNone[6] = {};
    const uint16_t* w = values != nullptr ? values : kNone;
    if (w[0] != 0 || w[1] != 0 || w[2] != 0) {
        // The off-hand flag matters for melee words only. OffHand and MainHand build the layer
        // themselves, hence the returns.
        if (flags & kFlagOffHand) {
            OffHand(code, colors);
            return;
        }
        if (!(flags & (kFlagTwoHanded | kFlagTwoHandedToo))) {
            MainHand(code, colors, flags);
            return;
        }
        m_weaponCode = code;
        m_attackStyle = kStyleTwoHanded;
        BodyAttackCells("A2", "A4", "A6");
        if (!code.IsEmpty())
            WeaponAttackCells("A2", "A4", "A6");
        if (m_currentHelmetCell)
            HelmetAttackCells("A2", "A4", "A6");
    } else if (w[3] != 0 || w[4] != 0) {
        const char* file = w[3] != 0 ? "SA" : "SX";
        m_weaponCode = code;
        m_attackStyle = w[3] != 0 ? kStyleRangedSA : kStyleRangedSX;
        BodyAttackCells(file, nullptr, nullptr);
        WeaponAttackCells(file, nullptr, nullptr);
        if (m_currentHelmetCell)
            HelmetAttackCells(file, nullptr, nullptr);
    } else if (w[5] != 0) {
        m_weaponCode = code;
        m_attackStyle = kStyleRangedSS;
        BodyAttackCells("SS", nullptr, nullptr);
        if (!code.IsEmpty())
            WeaponAttackCells("SS", nullptr, nullptr);
        if (m_currentShieldCell)
            ShieldAttackCells("SS", nullptr, nullptr);
        if (m_currentHelmetCell)
            HelmetAttackCells("SS", nullptr, nullptr);
    } else {
        // An ability without melee weights or ranged words shows nothing.
        return;
    }
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    SetWeaponLayer(colors, flags);
}

// A second weapon lives in the shield layer: it takes over m_shieldCode, the shield cells and the
// shield palette, so it and a shield replace each other.
void CGameAnimationTypeCharacter::OffHand(const CString& code, const CEquipColors& colors)
{
    ClearColorEffects(0x25);
    ClearColorEffects(0x24);
    ClearColorEffects(0x20);
    m_shieldCode = code;
    // With nothing to show in the off hand, body, weapon and helmet all return to the one-handed
    // files so that their pictures agree.
    if (code.IsEmpty() || m_hideWeapons) {
        m_attackStyle = kStyleOneHanded;
        BodyAttackCells("A1", "A3", "A5");
        if (!m_weaponCode.IsEmpty())
            WeaponAttackCells("A1", "A3", "A5");
        if (m_currentHelmetCell)
            HelmetAttackCells("A1", "A3", "A5");
        m_currentShieldCell = m_shieldGroupCell = nullptr;
        return;
    }
    // Read before the style is changed. A main weapon in a one-handed style becomes one of a pair
    // and moves to A7, A8, A9. Coming from a two-handed or ranged style the result is
    // kStyleOffHandOnly, and the weapon's files are left alone.
    if ((m_attackStyle == kStyleOneHanded || m_attackStyle == kStyleTwoWeapons) && !m_weaponCode.IsEmpty()) {
        m_attackStyle = kStyleTwoWeapons;
        WeaponAttackCells("A7", "A8", "A9");
    } else {
        m_attackStyle = kStyleOffHandOnly;
    }
    BodyAttackCells("A7", "A8", "A9");
    ShieldAttackCells("A7", "A8", "A9");
    if (m_currentHelmetCell)
        HelmetAttackCells("A7", "A8", "A9");
    Bind(m_shieldCellG1, m_heightCode + code + "G1");
    BuildLayer(m_currentShieldCell, m_shieldGroupCell, m_shieldCellG1, m_shieldPalette, colors);
}

void CGameAnimationTypeCharacter::MainHand(const CString& code, const CEquipColors& colors, uint32_t flags)
{
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    m_weaponCode = code;
    // With the shield layer filled and both bits of 0x11 set in the style, only the weapon's own
    // attack files are bound; body, shield and helmet keep theirs.
    if (m_currentShieldCell && (m_attackStyle & 0x11) == 0x11) {
        m_attackStyle = kStyleTwoWeapons;
        if (!code.IsEmpty())
            WeaponAttackCells("A7", "A8", "A9");
    } else {
        // Tested before the style is overwritten: a shield left on its SS file has to return to
        // A1, A3, A5 along with the body.
        if (m_currentShieldCell && m_attackStyle == kStyleRangedSS)
            ShieldAttackCells("A1", "A3", "A5");
        m_attackStyle = kStyleOneHanded;
        BodyAttackCells("A1", "A3", "A5");
        if (!code.IsEmpty())
            WeaponAttackCells("A1", "A3", "A5");
        if (m_currentHelmetCell)
            HelmetAttackCells("A1", "A3", "A5");
    }
    SetWeaponLayer(colors, flags);
}

// Layers are numbered 0x00 to 0x30 here, not 0 to 3 as in LayerPalette. Null means a layer not
// worn, or a body without false colour.
const CVidColorPalette* CGameAnimationTypeCharacter::GetLayerPalette(int32_t layer) const
{
    switch (layer) {
    case 0x00: return m_falseColor ? &m_charPalette : nullptr;
    case 0x10: return HasWeapon() ? &m_weaponPalette : nullptr;
    case 0x20: return HasShield() ? &m_shieldPalette : nullptr;
    case 0x30: return m_equipHelmet && HasHelmet() ? &m_helmetPalette : nullptr;
    default: return nullptr;
    }
}

// Gives an empty name for a layer that is unknown or not worn. An item's second letter becomes P,
// so a prefix WQM with code S1 would give WPMS1.
CString CGameAnimationTypeCharacter::GetLayerResRef(int32_t layer) const
{
    CString name;
    auto paperdoll = [&name](const CString& prefix, const CString& code) {
        name = prefix + code;
        if (name.GetLength() >= 2)
            name.SetAt(1, 'P');
    };
    switch (layer) {
    case 0x00:
        name = m_resRefPaperDoll + m_armorCode;
        // The armour-specific letter is used at every level here, while EquipArmor puts it into
        // m_resRef for the highest level only.
        if (name.GetLength() >= 5)
            name.SetAt(3, m_resRefArmorSpecific);
        break;
    case 0x10:
        if (HasWeapon())
            paperdoll(m_heightCode, m_weaponCode);
        break;
    case 0x20:
        if (HasShield())
            paperdoll(m_heightCodeShield.IsEmpty() ? m_heightCode : m_heightCodeShield, m_shieldCode);
        break;
    case 0x30:
        if (m_equipHelmet && HasHelmet())
            paperdoll(m_heightCode, m_helmetCode);
        break;
    default: break;
    }
    return name;
}

void CGameAnimationTypeCharacter::ClearLayerRange(int32_t layer, int32_t range)
{
    CVidCell* cells[6];
    LayerCells(layer, cells);
    for (int i = 0; cells[i] != nullptr; ++i) {
        cells[i]->ClearRangeColorEffects(range);
        cells[i]->ClearRangeEffectFlag(range);
    }
}

// The high four bits of code are the layer, the low four the range: 0x24 is range 4 of the shield.
// The held effect is dropped even when the range is out of bounds, so the next SetColorEffectAll
// writes its colour again.
void CGameAnimationTypeCharacter::ClearColorEffects(uint8_t code)
{
    m_allColorEffect.m_bHeld = false;
    const int32_t layer = code >> 4, range = code & 0xF;
    if (range > 6)
        return;
    // A body without false colour is not handled by range, so any code from 0x00 to 0x06 clears
    // all of it, back to a white tint.
    if (layer == 0 && !m_falseColor) {
        CVidCell* cells[6];
        LayerCells(0, cells);
        for (int i = 0; cells[i] != nullptr; ++i) {
            cells[i]->SetTintColor(0xFFFFFF);
            cells[i]->ClearColorEffects();
            cells[i]->m_rangeEffectFlags = 0;
        }
        return;
    }
    if (layer <= 2 || (layer == 3 && m_equipHelmet))
        ClearLayerRange(layer, range);
}

void CGameAnimationTypeCharacter::ClearColorEffectsAll()
{
    if (m_falseColor)
        for (uint8_t range = 0; range < 7; ++range)
            ClearColorEffects(range);
    else
        ClearColorEffects(0);
    for (uint8_t layer = 1; layer <= 3; ++layer)
        for (uint8_t range = 0; range < 7; ++range)
            ClearColorEffects(uint8_t(layer << 4 | range));
}

bool CGameAnimationTypeCharacter::EquipmentLayerWorn(int32_t layer) const
{
    switch (layer) {
    case 1: return m_currentWeaponCell != nullptr;
    case 2: return m_currentShieldCell != nullptr;
    case 3: return m_equipHelmet && m_currentHelmetCell != nullptr;
    default: return true;
    }
}

// Writes into every cell of the layer, not just the one in use, so the effect stays when the
// figure changes to another file. Kind 0 sets no effect flag.
void CGameAnimationTypeCharacter::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    m_allColorEffect.m_bHeld = false;
    const int32_t layer = code >> 4, range = code & 0xF;
    if (range > 6 || layer > 3)
        return;
    CVidCell* cells[6];
    LayerCells(layer, cells);
    if (layer == 0 && !m_falseColor) {
        for (int i = 0; cells[i] != nullptr; ++i) {
            if (kind == 0) {
                cells[i]->SetTintColor(color);
            } else {
                cells[i]->SetColorEffect(kind, color, period);
                cells[i]->m_rangeEffectFlags |= 1;
            }
        }
        return;
    }
    if (!EquipmentLayerWorn(layer))
        return;
    for (int i = 0; cells[i] != nullptr; ++i) {
        cells[i]->SetRangeColorEffect(kind, range, color, period);
        if (kind != 0)
            cells[i]->SetRangeEffectFlag(range);
    }
}

void CGameAnimationTypeCharacter::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // A pulse writes its colour here on every tick: the same colour on the
    // same layers is already in every cell; otherwise each layer's cells
    // are listed once, and a layer not worn is passed over whole.
    const uint8_t layers = ColorEffectLayers();
    CAllColorEffect& held = m_allColorEffect;
    // The layer mask is part of the match, so putting on or taking off an item forces a new write.
    // Swapping one item for another leaves the mask equal; there the ClearColorEffects calls of
    // the equip functions drop the held state.
    if (held.m_bHeld && held.m_kind == kind && held.m_color == color && held.m_period == period &&
        held.m_layers == layers)
        return;
    // Comes before the held state is filled in, because SetColorEffect drops it. The loop then
    // starts at layer 1.
    if (!m_falseColor)
        SetColorEffect(kind, 0, color, period);
    CVidCell* cells[6];
    for (int32_t layer = m_falseColor ? 0 : 1; layer <= 3; ++layer) {
        if (!EquipmentLayerWorn(layer))
            continue;
        LayerCells(layer, cells);
        for (int i = 0; cells[i] != nullptr; ++i) {
            cells[i]->SetAllRangesColorEffect(kind, color, period);
            if (kind != 0)
                cells[i]->m_rangeEffectFlags = uint8_t(cells[i]->m_rangeEffectFlags | 0x7F);
        }
    }
    // Kind 0 on a body without false colour is not marked as held, so such a call writes each
    // time.
    held = CAllColorEffect{kind != 0 || m_falseColor, kind, period, layers, color};
}

// Bit n stands for layer n: a false-colour body with a weapon and a helmet gives 1 + 2 + 8 = 11.
uint8_t CGameAnimationTypeCharacter::ColorEffectLayers() const
{
    uint8_t layers = m_falseColor ? 1 : 0;
    for (int32_t layer = 1; layer <= 3; ++layer)
        if (EquipmentLayerWorn(layer))
            layers = uint8_t(layers | 1u << layer);
    return layers;
}

void CGameAnimationTypeCharacter::SetColorRange(uint8_t code, uint8_t row)
{
    const int32_t layer = code >> 4, range = code & 0xF;
    CVasGame* game = GameGetGame();
    // A code of at most 63 (0x3F) keeps the layer within 0 to 3, so LayerPalette cannot return
    // null below.
    if (code > 63 || range > 6 || game == nullptr)
        return;
    const bool shown = layer == 0 ? m_falseColor != 0 : EquipmentLayerWorn(layer);
    if (shown)
        LayerPalette(layer)->SetRange(range, row, game->m_masterPalette);
}

void CGameAnimationTypeCharacter::SetColorRanges(uint8_t row)
{
    for (uint8_t layer = 0; layer <= 3; ++layer)
        for (uint8_t range = 0; range < 7; ++range)
            SetColorRange(uint8_t(layer << 4 | range), row);
}

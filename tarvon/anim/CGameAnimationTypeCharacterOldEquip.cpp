// The older paper doll's dressing: armour level, helmet, shield and weapon,
// the attack style the weapon chooses (which files fill every layer's three
// attack slots), the layer queries of the inventory's paper doll, the armour
// and footstep sounds and the colour ranges and effects per layer.

#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"

#include "tarvon/anim/MonsterAnimation.h"

namespace {

using OldLayer = CCharacterOldLayer;

// Each listed range takes the colour at its own index, so range 4 reads m_values[4]. Ranges left
// out of the list keep the row they had.
void SetLayerRanges(CVidColorPalette& palette, const CEquipColors& colors, std::initializer_list<int> ranges)
{
    for (int range : ranges)
        MonsterAnimSetRange(palette, range, colors.m_values[range]);
}

constexpr std::initializer_list<int> kAllRanges = {0, 1, 2, 3, 4, 5, 6};

} // namespace

// m_attackStyle holds either one of the whole values 1 to 3 or a set of bits from 0x04 up. Style
// 28 is 0x04 + 0x08 + 0x10 and loads A1, A3 and A5. Style 0 loads nothing, so the attack slots
// keep their cells as they were.
void CGameAnimationTypeCharacterOld::LoadStyleFiles(CCharacterOldLayer& layer, const CString& prefix, bool shadow)
{
    switch (m_attackStyle) {
    case kStyleSA: LoadPair(layer, OldLayer::kA1, prefix, "SA", shadow); return;
    case kStyleSX: LoadPair(layer, OldLayer::kA1, prefix, "SX", shadow); return;
    case kStyleA1Only: LoadPair(layer, OldLayer::kA1, prefix, "A1", shadow); return;
    default: break;
    }
    static const struct {
        uint8_t bit;
        int slot;
        const char* suffix;
    } kBits[] = {{0x04, OldLayer::kA1, "A1"}, {0x08, OldLayer::kA3, "A3"}, {0x10, OldLayer::kA5, "A5"},
                 {0x20, OldLayer::kA1, "A2"}, {0x40, OldLayer::kA3, "A4"}, {0x80, OldLayer::kA5, "A6"}};
    // A1 and A2 share a slot, as do A3 with A4 and A5 with A6; with both bits of a pair set the
    // later row would win. EquipWeapon sets bits from one family per call, so the pairs do not
    // meet.
    for (const auto& entry : kBits)
        if (m_attackStyle & entry.bit)
            LoadPair(layer, entry.slot, prefix, entry.suffix, shadow);
}

// A level above the maximum is refused before anything changes: with a maximum of '1', a request
// for '2' leaves files, colours and effects alone. The shadow is not reloaded, because its file
// names do not depend on the armour level.
void CGameAnimationTypeCharacterOld::EquipArmor(char level, const CEquipColors& colors)
{
    if (int8_t(m_armorMaxCode) < int8_t(level))
        return;
    // In these codes the high hex digit is the layer and the low one the range, so 0x05 is range 5
    // of the body.
    ClearColorEffects(0x05);
    ClearColorEffects(0x04);
    ClearColorEffects(0x00);
    m_armorCode = level;
    // The level must already be stored here, as it is part of every body file name loaded below.
    const CString body = m_resRef + m_armorCode;
    LoadPair(m_body, OldLayer::kG1, body, "G1");
    LoadPair(m_body, OldLayer::kW2, body, "W2");
    LoadPair(m_body, OldLayer::kCA, body, "CA");
    LoadStyleFiles(m_body, body);
    SetLayerRanges(m_charPalette, colors, {4, 5, 0});
}

void CGameAnimationTypeCharacterOld::EquipHeadgear(const CString& code, const CEquipColors& colors)
{
    if (!m_equipHelmet)
        return;
    ClearColorEffects(0x35);
    ClearColorEffects(0x34);
    ClearColorEffects(0x30);
    m_helmetCode = code;
    if (code.IsEmpty()) {
        // The sequence cell has to go null along with the drawn one: EquipWeapon looks at it to
        // decide whether a helmet is worn and needs new attack files.
        m_helmet.m_drawn = m_helmet.m_sequence = nullptr;
        if (!MonsterAnimSpriteMirror())
            m_helmet.m_extend = nullptr;
        return;
    }
    const CString prefix = m_heightCodeHelmet + code;
    LoadPair(m_helmet, OldLayer::kG1, prefix, "G1");
    LoadPair(m_helmet, OldLayer::kW2, prefix, "W2");
    LoadPair(m_helmet, OldLayer::kCA, prefix, "CA");
    // The attack files follow the style left by the last EquipWeapon. A weapon equipped later
    // reloads them for a worn helmet, so the two can be put on in either order.
    LoadStyleFiles(m_helmet, prefix);
    SetLayerRanges(m_helmetPalette, colors, kAllRanges);
    PlaceLayer(m_helmet);
}

void CGameAnimationTypeCharacterOld::EquipShield(const CString& code, const CEquipColors& colors)
{
    ClearColorEffects(0x25);
    ClearColorEffects(0x24);
    ClearColorEffects(0x20);
    m_shieldCode = code;
    // With weapons hidden the code is still remembered, but the layer stays absent, and HasShield
    // and the layer queries report no shield.
    if (code.IsEmpty() || m_hideWeapons) {
        m_shield.m_drawn = m_shield.m_sequence = nullptr;
        if (!MonsterAnimSpriteMirror())
            m_shield.m_extend = nullptr;
        return;
    }
    const CString prefix = m_heightCode + code;
    LoadPair(m_shield, OldLayer::kG1, prefix, "G1");
    LoadPair(m_shield, OldLayer::kW2, prefix, "W2");
    // A shield has no two-handed or missile pictures.
    if (m_attackStyle == kStyleA1Only) {
        LoadPair(m_shield, OldLayer::kA1, prefix, "A1");
    } else if (m_attackStyle > kStyleA1Only) {
        // Style 0x14 loads A1 and A5 here. Styles made only of 0x20, 0x40 and 0x80 match none of
        // these tests, and SA and SX (1 and 2) reach neither branch, so no attack file is loaded
        // for them.
        if (m_attackStyle & 0x04)
            LoadPair(m_shield, OldLayer::kA1, prefix, "A1");
        if (m_attackStyle & 0x08)
            LoadPair(m_shield, OldLayer::kA3, prefix, "A3");
        if (m_attackStyle & 0x10)
            LoadPair(m_shield, OldLayer::kA5, prefix, "A5");
    }
    SetLayerRanges(m_shieldPalette, colors, kAllRanges);
    PlaceLayer(m_shield);
}

// A non-null values array must hold six entries; null counts as six zeros and gives style 0. The
// first three entries add up: {1, 0, 1, 0, 0, 0} without a two-handed flag gives 0x04 + 0x10 =
// 0x14 with A1 and A5, and with one gives 0xA0 with A2 and A6. Each of the last three replaces the
// style outright, so the last nonzero one decides.
void CGameAnimationTypeCharacterOld::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                                 const uint16_t* values)
{
    static constexpr uint16_t kNone[6] = {};
    const uint16_t* w = values != nullptr ? values : kNone;
    // Either two-handed flag switches all three melee slots to the even-numbered files and leaves
    // the shield out of the loading.
    const bool aFamily = (flags & (kFlagTwoHanded | kFlagTwoHandedToo)) == 0;
    // One attack file into a slot of every layer that holds it: the body,
    // its shadow, the new weapon (when it has a code, or always for the
    // missile pictures), the shield and the helmet when they are worn.
    auto load = [&](int slot, const char* suffix, bool weaponAlways, bool shieldToo) {
        // Body and shadow are loaded even for an empty code, so an unarmed figure still gets the
        // attack pictures its values ask for.
        LoadPair(m_body, slot, m_resRef + m_armorCode, suffix);
        LoadPair(m_shadow, slot, m_resRefShadow, suffix, true);
        if (weaponAlways || !code.IsEmpty())
            LoadPair(m_weapon, slot, m_heightCode + code, suffix);
        if (shieldToo && m_shield.m_sequence != nullptr)
            LoadPair(m_shield, slot, m_heightCode + m_shieldCode, suffix);
        if (m_helmet.m_sequence != nullptr)
            LoadPair(m_helmet, slot, m_heightCodeHelmet + m_helmetCode, suffix);
    };
    m_attackStyle = 0;
    if (w[0] != 0) {
        m_attackStyle = aFamily ? 0x04 : 0x20;
        load(OldLayer::kA1, aFamily ? "A1" : "A2", false, aFamily);
    }
    if (w[1] != 0) {
        m_attackStyle |= aFamily ? 0x08 : 0x40;
        load(OldLayer::kA3, aFamily ? "A3" : "A4", false, aFamily);
    }
    if (w[2] != 0) {
        m_attackStyle |= aFamily ? 0x10 : 0x80;
        load(OldLayer::kA5, aFamily ? "A5" : "A6", false, aFamily);
    }
    // From here on the style is assigned, not combined, and the file goes into the A1 slot over
    // whatever the first entry put there.
    if (w[3] != 0) {
        m_attackStyle = kStyleSA;
        load(OldLayer::kA1, "SA", true, false);
    }
    if (w[4] != 0) {
        m_attackStyle = kStyleSX;
        load(OldLayer::kA1, "SX", true, false);
    }
    // The two-handed flags play no part here: the file is A1 in any case, and a worn shield gets
    // it too.
    if (w[5] != 0) {
        m_attackStyle = kStyleA1Only;
        load(OldLayer::kA1, "A1", false, true);
    }
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    m_weaponOnTop = (flags & kFlagOnTop) ? 1 : 0;
    m_weaponCode = code;
    // This comes after the attack loading on purpose: body, shadow, shield and helmet need the new
    // style's files even when no weapon will be drawn.
    if (code.IsEmpty() || m_hideWeapons) {
        m_weapon.m_drawn = m_weapon.m_sequence = m_weapon.m_extend = nullptr;
        return;
    }
    const CString prefix = m_heightCode + code;
    LoadPair(m_weapon, OldLayer::kG1, prefix, "G1");
    LoadPair(m_weapon, OldLayer::kW2, prefix, "W2");
    SetLayerRanges(m_weaponPalette, colors, kAllRanges);
    // Placed last, once the files are in, because this gives the layer its drawn cell, which is
    // what makes HasWeapon true.
    PlaceLayer(m_weapon);
}

// Only codes with range digit 0 are answered, so 0x10 may give the weapon's palette but 0x14 gives
// null. The pointer leads into this object and must not outlive it.
const CVidColorPalette* CGameAnimationTypeCharacterOld::GetLayerPalette(int32_t code) const
{
    switch (code) {
    case 0x00: return m_falseColor ? &m_charPalette : nullptr;
    case 0x10: return HasWeapon() ? &m_weaponPalette : nullptr;
    case 0x20: return HasShield() ? &m_shieldPalette : nullptr;
    case 0x30: return m_equipHelmet && HasHelmet() ? &m_helmetPalette : nullptr;
    default: return nullptr;
    }
}

CString CGameAnimationTypeCharacterOld::GetLayerResRef(int32_t code) const
{
    // The built-in bodies of subtype 4 have no paper-doll pictures, but for
    // the monk's.
    if (((m_animationID >> 8) & 0xF) == 4 && (m_animationID & 0xF) != 2)
        return CString();
    switch (code) {
    case 0x00: return m_resRef + m_armorCode;
    case 0x10: return HasWeapon() ? m_heightCode + m_weaponCode : CString();
    case 0x20: return HasShield() ? m_heightCode + m_shieldCode : CString();
    // The helmet's paper-doll picture goes with the plain height code.
    case 0x30: return m_equipHelmet && HasHelmet() ? m_heightCode + m_helmetCode : CString();
    default: return CString();
    }
}

// Level '3' gives the base "ARM_03"; level '1' gives an empty string. The result lies in a buffer
// shared with GetWalkSound, so the next call to either overwrites it and a caller that keeps the
// name must copy it.
const char* CGameAnimationTypeCharacterOld::GetArmorSound() const
{
    m_soundName[0] = 0;
    if (m_armorCode == '1')
        return m_soundName;
    const char base[7] = {'A', 'R', 'M', '_', '0', m_armorCode, 0};
    MonsterAnimWalkName(m_soundName, base, 7);
    return m_soundName;
}

// The first rule that fits wins: "-" is silence, then the animation's own sound if its count is
// not zero, then the fixed sound of 0x6403, then the terrain's. A name of "*" goes straight to the
// terrain, even for 0x6403.
const char* CGameAnimationTypeCharacterOld::GetWalkSound(uint8_t terrainClass) const
{
    m_soundName[0] = 0;
    if (m_walkSound == "-")
        return m_soundName;
    if (!m_walkSound.IsEmpty() && !(m_walkSound == "*") && m_walkSoundCount != 0) {
        MonsterAnimWalkName(m_soundName, m_walkSound.GetString(), m_walkSoundCount);
        return m_soundName;
    }
    if (m_walkSound.IsEmpty() && m_animationID == 0x6403) {
        MonsterAnimWalkName(m_soundName, "WAL_19 ", 5);
        return m_soundName;
    }
    const char* base = nullptr;
    int variants = 0;
    if (MonsterAnimTerrainSound(terrainClass, base, variants))
        MonsterAnimWalkName(m_soundName, base, variants);
    return m_soundName;
}

template <class Apply>
void CGameAnimationTypeCharacterOld::ForLayer(CCharacterOldLayer& layer, Apply apply)
{
    const bool mirror = MonsterAnimSpriteMirror();
    for (int slot = 0; slot < OldLayer::kSlots; ++slot) {
        // Weapon and shield have no CA cell, so null is an ordinary answer here.
        if (CVidCell* cell = layer.Cell(slot, false))
            apply(*cell);
        if (CVidCell* cell = layer.Cell(slot, true); cell != nullptr && !mirror)
            apply(*cell);
    }
}

// Code 0x25 gives the shield, its range digit being ignored here. From 0x40 up both the layer and
// the palette are null. The shadow has no code, so effects set by code do not reach it.
CCharacterOldLayer* CGameAnimationTypeCharacterOld::LayerOf(int32_t code, CVidColorPalette*& palette)
{
    switch (code >> 4) {
    case 0: palette = &m_charPalette; return &m_body;
    case 1: palette = &m_weaponPalette; return &m_weapon;
    case 2: palette = &m_shieldPalette; return &m_shield;
    case 3: palette = &m_helmetPalette; return &m_helmet;
    default: palette = nullptr; return nullptr;
    }
}

void CGameAnimationTypeCharacterOld::ClearColorEffects(uint8_t code)
{
    const int32_t layer = code >> 4, range = code & 0xF;
    CVidColorPalette* palette = nullptr;
    CCharacterOldLayer* cells = LayerOf(code, palette);
    if (cells == nullptr || (layer == 3 && !m_equipHelmet))
        return;
    // Without false colour the body has no separate ranges, so any range code clears the tint and
    // effects of the whole cell.
    if (layer == 0 && !m_falseColor) {
        ForLayer(*cells, [](CVidCell& cell) {
            cell.SetTintColor(0xFFFFFF);
            cell.ClearColorEffects();
            cell.m_rangeEffectFlags = 0;
        });
        return;
    }
    ForLayer(*cells, [range](CVidCell& cell) {
        cell.ClearRangeColorEffects(range);
        cell.ClearRangeEffectFlag(range);
    });
}

void CGameAnimationTypeCharacterOld::ClearColorEffectsAll()
{
    for (uint8_t range = 0; range < 7; ++range) {
        if (m_falseColor || range == 0)
            ClearColorEffects(range);
        ClearColorEffects(uint8_t(0x10 + range));
        ClearColorEffects(uint8_t(0x20 + range));
        if (m_equipHelmet)
            ClearColorEffects(uint8_t(0x30 + range));
    }
}

void CGameAnimationTypeCharacterOld::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    const int32_t layer = code >> 4, range = code & 0xF;
    CVidColorPalette* palette = nullptr;
    CCharacterOldLayer* cells = LayerOf(code, palette);
    // An effect for an absent item is dropped, not kept for later. ClearColorEffects has no such
    // test and also cleans the cells of an item that is not drawn.
    if (cells == nullptr || (layer != 0 && cells->m_drawn == nullptr) || (layer == 3 && !m_equipHelmet))
        return;
    // Item layers are always drawn in false colour.
    const bool falseColor = layer != 0 || m_falseColor;
    // The effect goes to the cells of all slots, not just the one playing, so it holds when the
    // sequence changes.
    ForLayer(*cells, [&](CVidCell& cell) { MonsterAnimCellColorEffect(cell, falseColor, kind, range, color, period); });
}

void CGameAnimationTypeCharacterOld::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    for (uint8_t range = 0; range < 7; ++range) {
        // A body without false colour is handled once, through range 0; the other ranges would
        // only repeat the effect on the same whole cells.
        if (m_falseColor || range == 0)
            SetColorEffect(kind, range, color, period);
        SetColorEffect(kind, uint8_t(0x10 + range), color, period);
        SetColorEffect(kind, uint8_t(0x20 + range), color, period);
        SetColorEffect(kind, uint8_t(0x30 + range), color, period);
    }
}

void CGameAnimationTypeCharacterOld::SetColorRange(uint8_t code, uint8_t row)
{
    // 63 is 0x3F, the last code of the helmet layer. The limit also guarantees that LayerOf
    // returns a layer, which the next test dereferences unchecked.
    if (code > 63)
        return;
    const int32_t layer = code >> 4;
    CVidColorPalette* palette = nullptr;
    CCharacterOldLayer* cells = LayerOf(code, palette);
    if (layer == 0 ? !m_falseColor : (cells->m_drawn == nullptr || (layer == 3 && !m_equipHelmet)))
        return;
    MonsterAnimSetRange(*palette, code & 0xF, row);
}

void CGameAnimationTypeCharacterOld::SetColorRanges(uint8_t row)
{
    for (uint8_t range = 0; range < 7; ++range)
        for (uint8_t layer = 0; layer < 4; ++layer)
            SetColorRange(uint8_t(layer * 16 + range), row);
}

/*
 * Turns palette entries into the packed pixel values that paletted images are decoded through.
 * Realize refreshes the pulse phase, reads tint, brightness, contrast and channel shifts from the
 * display afresh, and sends the colours that are not fixed through grey or sepia and then
 * multiply, lighten and brighten steps. A simple palette folds the image's effects into those
 * three factors once for its whole table; a range palette applies them to each of its seven ranges
 * and then averages pairs of ranges into mixes. Entries are borrowed or owned, and m_bOwnsEntries
 * decides whether they are freed.
 */
#include "pellix/video/CVidColorPalette.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t g_colorTable[256];

// What a realisation reads from the display.
struct DisplayValues {
    uint32_t tint = 0xFFFFFF;
    int brightness = 0;
    int contrast = 0;
    int shift[3] = {0, 8, 16};
    uint32_t shadow = 0;  // black through brightness and contrast

    DisplayValues()
    {
        // Without an image display the defaults stand: white tint, no brightness or contrast, and
        // red in the lowest byte.
        if (const CVidDisplay* d = VidGetImageDisplay()) {
            tint = d->GetTintColor();
            brightness = d->m_nBrightness;
            contrast = d->m_nContrast;
            shift[0] = d->m_nRedShift;
            shift[1] = d->m_nGreenShift;
            shift[2] = d->m_nBlueShift;
            shadow = d->ApplyBrightnessContrast(0);
        }
    }
    uint32_t Pack(const int c[3], uint32_t alphaWord) const
    {
        return (uint32_t(c[0]) << shift[0]) | (uint32_t(c[1]) << shift[1]) | (uint32_t(c[2]) << shift[2]) |
               alphaWord;
    }
    uint32_t PackRGB(uint32_t rgb, uint32_t alphaWord) const
    {
        const int c[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
        return Pack(c, alphaWord);
    }
    uint32_t ColorBits() const { return (0xFFu << shift[0]) | (0xFFu << shift[1]) | (0xFFu << shift[2]); }
};

int Channel(uint32_t rgb, int c) { return int((rgb >> (8 * c)) & 0xFF); }

// Entry (blue, green, red, alpha) to red, green, blue.
void EntryToRGB(uint32_t entry, int c[3])
{
    // Entries hold red in bits 16 to 23, while tint and effect colours, read by Channel, hold it
    // in the lowest byte. Mixing the two readers up would swap red and blue.
    c[0] = int((entry >> 16) & 0xFF);
    c[1] = int((entry >> 8) & 0xFF);
    c[2] = int(entry & 0xFF);
}

uint32_t EntryAlphaWord(uint32_t entry, uint32_t alphaWord)
{
    // An entry alpha of 0 or 255 means that the entry has none of its own and takes the draw's
    // alpha. An alpha of 128 is kept whatever the caller passes.
    const uint32_t a = entry >> 24;
    return a >= 1 && a <= 254 ? a << 24 : alphaWord;
}

// Strength of a pulsing effect of period p >= 2 at a phase: a triangle wave.
int Strength(uint32_t phase, int p)
{
    // With p = 4 the phases 0 to 7 give 0, 1, 2, 3, 4, 3, 2, 1, and then the wave repeats.
    const int t = int(phase % uint32_t(2 * p));
    return t <= p ? t : 2 * p - t;
}

// The three factor steps of a realisation, per channel.
struct Factors {
    // The factors are 64 bits wide because two tints, an effect weight and a colour can multiply
    // to 255 to the fourth power, 4228250625, which a signed 32-bit integer cannot hold.
    int64_t multiply[3] = {1, 1, 1};
    int multiplyShift = 0;
    int64_t multiplyMax = 1;
    bool multiplyOn = false;
    int64_t lighten[3] = {1, 1, 1};
    int lightenShift = 0;
    bool lightenOn = false;
    // Eight is neutral, since Apply shifts this product right by 3. A contrast of 4 makes it 12,
    // one and a half times the colour.
    int64_t brighten[3] = {8, 8, 8};
    bool brightenOn = false;

    Factors(uint32_t flags, const CVidImage& image, const DisplayValues& d)
    {
        const bool imageTint = flags & VIDFLAG_IMAGE_TINT, globalTint = flags & VIDFLAG_GLOBAL_TINT;
        if (imageTint || globalTint) {
            multiplyOn = true;
            // Each 8-bit tint in the product needs 8 bits of shift. White is not quite neutral:
            // 255 * 255 >> 8 is 254.
            multiplyShift = imageTint && globalTint ? 16 : 8;
            multiplyMax = imageTint && globalTint ? 65025 : 255;
            for (int c = 0; c < 3; ++c)
                multiply[c] = (imageTint ? Channel(image.m_rgbTintColor, c) : 1) * (globalTint ? Channel(d.tint, c) : 1);
        }
        if (flags & VIDFLAG_LIGHTEN) {
            lightenOn = true;
            lightenShift = d.brightness ? 16 : 8;
            for (int c = 0; c < 3; ++c)
                lighten[c] = (255 - Channel(image.m_rgbLightenColor, c)) * (d.brightness ? 255 - d.brightness : 1);
        } else if (d.brightness) {
            // Brightness counts even without the lighten flag. The factor scales the distance to
            // 255, so colours approach white without passing it: brightness 55 gives 200, and a
            // channel of 100 becomes 255 - (155 * 200 >> 8) = 134.
            lightenOn = true;
            lightenShift = 8;
            for (auto& f : lighten)
                f = 255 - d.brightness;
        }
        if (flags & VIDFLAG_BRIGHTEN) {
            brightenOn = true;
            for (int c = 0; c < 3; ++c)
                brighten[c] = Channel(image.m_rgbBrightenColor, c) + 8 + d.contrast;
        } else if (d.contrast) {
            brightenOn = true;
            for (auto& f : brighten)
                f = d.contrast + 8;
        }
    }

    void Apply(int c[3]) const
    {
        // The order matters. Multiplying first lets the lighten step raise even a channel that the
        // tint took to 0, and brightening last scales the lightened value before it is capped at
        // 255.
        for (int i = 0; i < 3; ++i) {
            int64_t v = c[i];
            if (multiplyOn)
                v = (v * multiply[i]) >> multiplyShift;
            if (lightenOn)
                v = 255 - (((255 - v) * lighten[i]) >> lightenShift);
            if (brightenOn)
                v = std::min<int64_t>((v * brighten[i]) >> 3, 255);
            c[i] = int(std::clamp<int64_t>(v, 0, 255));
        }
    }

    // Moves the multiply factor towards its maximum by amount / period.
    void Couple(int amount, int period)
    {
        // A period of 0 has no share to move by and would divide by zero. When amount equals
        // period the factor reaches multiplyMax and the tint disappears; a factor of 100 with a
        // maximum of 255, amount 1 and period 2 becomes 177.
        if (period == 0)
            return;
        for (auto& f : multiply)
            f += (multiplyMax - f) * amount / period;
    }
};

// An effect's state in one slot: its weight inputs and its coupling amount.
struct EffectState {
    bool set;
    int color[3];
    int period;
    int strength;  // a for a pulsing effect
    int amount;    // strength when pulsing, the period (0 or 1) when constant

    EffectState(const CVidImage& image, int which, int slot, uint32_t phase)
    {
        const CVidColorEffect& e = image.m_effects[which][slot];
        set = e.set;
        period = image.m_effectPeriods[which][slot];
        for (int c = 0; c < 3; ++c)
            color[c] = Channel(e.color, c);
        strength = period >= 2 ? Strength(phase, period) : 0;
        // For a constant effect the amount equals the period, so Couple moves the whole way for
        // period 1 and not at all for period 0.
        amount = !set ? 0 : period >= 2 ? strength : period;
    }
    int MultiplyWeight(int c) const
    {
        // A pulse slides from the neutral 255 at strength 0 to the effect's colour at full
        // strength. Colour 55, period 4 and strength 2 give 255 - 200 * 2 / 4 = 155.
        return period == 1 ? color[c] : period >= 2 ? 255 - (255 - color[c]) * strength / period : 255;
    }
    int LightenWeight(int c) const
    {
        // Unlike the multiply weight, a constant lighten applies its full colour for period 0 as
        // well as for period 1.
        return period >= 2 ? 255 - strength * color[c] / period : 255 - color[c];
    }
    int BrightenAdd(int c) const
    {
        return period == 1 ? color[c] : period >= 2 ? strength * color[c] / period : 0;
    }
};

// Couples the multiply factor to the larger of a lighten and a brighten
// effect (the lighten one on a tie).
void CoupleToEffects(Factors& f, const EffectState& lighten, const EffectState& brighten)
{
    if (lighten.amount == 0 && brighten.amount == 0)
        return;
    // Amounts are compared as they stand, not as shares of their periods: 3 of 10 is chosen over 2
    // of 2.
    const EffectState& larger = lighten.amount >= brighten.amount ? lighten : brighten;
    f.Couple(larger.amount, larger.period);
}

void GreyAndSepia(int c[3], uint32_t flags)
{
    // The sum is divided by 4, not 3, so the result is darker than the mean: white becomes 191.
    // With both flags sepia starts from that grey, and white ends as 164, 143, 111.
    if (flags & VIDFLAG_GREYSCALE)
        c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) >> 2;
    if (flags & VIDFLAG_SEPIA) {
        const int y = (c[0] + c[1] + c[2]) >> 2;
        c[0] = std::min(y + 21, 255);
        c[1] = std::min(y, 255);
        c[2] = y - std::min(32, y);
    }
}
}

uint32_t* VidColorTable() { return g_colorTable; }

CVidColorPalette::CVidColorPalette(int type) { SetType(type); }

CVidColorPalette::~CVidColorPalette() { FreeOwned(); }

void CVidColorPalette::FreeOwned()
{
    // Borrowed entries are only forgotten. Count and type stay as they were, so callers set them
    // afterwards.
    if (m_bOwnsEntries)
        delete[] m_pEntries;
    m_pEntries = nullptr;
    m_bOwnsEntries = 0;
}

void CVidColorPalette::OwnCopyOf(const uint32_t* entries, int count)
{
    // The old pointer is overwritten, so FreeOwned has to run first. The byte copy is what allows
    // a source at an odd address.
    m_pEntries = new uint32_t[size_t(count)];
    std::memcpy(m_pEntries, entries, size_t(count) * sizeof(uint32_t));
    m_bOwnsEntries = 1;
}

void CVidColorPalette::SetType(int type)
{
    FreeOwned();
    m_nType = int16_t(type);
    m_bMixesComputed = 0;
    m_bOwnsEntries = 1;
    if (type == 1) {
        m_nCount = 256;
        m_pEntries = new uint32_t[256]();
        m_pEntries[0] = VID_GREEN_KEY_ENTRY;
    } else {
        // A count of -1 marks a palette without entries. The owned flag is set here too, which
        // does no harm because deleting a null pointer does nothing.
        m_nCount = -1;
    }
}

void CVidColorPalette::SetEntries(const uint32_t* entries, int count, int type)
{
    // A palette inside a resource sits wherever its archive put it; one at
    // an odd offset is read through an aligned copy of its own. Cells hand
    // their palette in on every draw, so a copy of the same size is
    // refreshed in place.
    const bool misaligned =
        entries != nullptr && count > 0 && reinterpret_cast<uintptr_t>(entries) % alignof(uint32_t) != 0;
    // A range palette owns its table too, so the type is tested to keep that table from being
    // taken for an aligned copy.
    if (misaligned && m_bOwnsEntries && m_nType != 1 && m_pEntries != nullptr && m_nCount == count) {
        std::memcpy(m_pEntries, entries, size_t(count) * sizeof(uint32_t));
        m_nType = int16_t(type);
        return;
    }
    // The old table is freed before the new entries are stored, so entries must not point into a
    // table this palette owns.
    FreeOwned();
    m_nCount = count;
    m_nType = int16_t(type);
    if (misaligned) {
        OwnCopyOf(entries, count);
        return;
    }
    // Handed-in entries are never written through: only range palettes,
    // which own their table, change entries.
    m_pEntries = const_cast<uint32_t*>(entries);
}

void CVidColorPalette::CopyFrom(const CVidColorPalette& other)
{
    // Copying onto itself would free the table before it is read.
    if (&other == this)
        return;
    FreeOwned();
    m_nCount = other.m_nCount;
    m_nType = other.m_nType;
    std::memcpy(m_rangeRows, other.m_rangeRows, sizeof(m_rangeRows));
    // An aligned copy dies with the palette that made it: a copy of that
    // palette takes a copy of its own.
    if (other.m_nType != 1 && other.m_bOwnsEntries && other.m_pEntries != nullptr && other.m_nCount > 0) {
        OwnCopyOf(other.m_pEntries, other.m_nCount);
        return;
    }
    // The table is shared here, not copied, and m_bOwnsEntries stays 0, so it has to outlive this
    // palette.
    m_pEntries = other.m_pEntries;
}

uint32_t CVidColorPalette::SetEntryRGB(int index, uint32_t rgb)
{
    if (!m_pEntries || index < 0 || index >= m_nCount)
        return 0;
    const uint32_t previous = m_pEntries[index];
    // The colour arrives with red lowest and is stored with red in bits 16 to 23, so 0x030201
    // becomes 0x010203. The entry's alpha byte is kept.
    m_pEntries[index] = (previous & 0xFF000000u) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return previous;
}

void CVidColorPalette::SetRange(int range, int row, CVidBitmapImage& gradient)
{
    // Four single entries come before the ranges, so range 6 needs 4 + 12 * 7 = 88 entries.
    if (range < 0 || range > 6 || !m_pEntries || m_nCount < 4 + 12 * (range + 1))
        return;
    for (int i = 0; i < 12; ++i) {
        uint32_t rgb = 0;
        // A pixel that cannot be read leaves the previous entry in place.
        if (gradient.GetPixelColor(rgb, i, row))
            m_pEntries[4 + 12 * range + i] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    m_rangeRows[range] = uint8_t(row);
    m_bMixesComputed = 0;
}

int CVidColorPalette::GetFixedEntryCount(uint32_t flags) const
{
    if (!m_pEntries || m_nCount < 1)
        return 0;
    // Fixed entries skip tints and effects. The key-only flag is tested first and so wins over the
    // no-fixed flag; with neither, entry 0 is fixed, and entry 1 joins it only when it is entirely
    // zero.
    if (flags & VIDFLAG_FIX_KEY_ONLY)
        return m_pEntries[0] == VID_GREEN_KEY_ENTRY ? 1 : 0;
    if (flags & VIDFLAG_NO_FIXED)
        return 0;
    return m_nCount >= 2 && m_pEntries[1] == 0 ? 2 : 1;
}

void CVidColorPalette::UpdatePhase()
{
    if (!m_bRandomDrawn) {
        // The offset, 0 to 32766, is drawn once per palette and then kept, so palettes can pulse
        // out of step while each one advances evenly with the update counter.
        m_nRandomOffset = (uint32_t(PellixRand()) & 0x7FFFu) * 0x7FFFu >> 15;
        m_bRandomDrawn = true;
    }
    m_nPhase = m_nRandomOffset + VidGetUpdateCounter();
}

void CVidColorPalette::Realize(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha)
{
    // Without a table or entries, or with a type other than 0 and 1, the table keeps its previous
    // contents.
    if (!table || !m_pEntries)
        return;
    if (m_nType == 0)
        RealizeSimple(table, flags, image, alpha);
    else if (m_nType == 1)
        RealizeRanges(table, flags, image, alpha);
}

void CVidColorPalette::RealizeSimple(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha)
{
    UpdatePhase();
    const DisplayValues d;
    const int count = std::min(m_nCount, 256);
    const int fixed = std::min(GetFixedEntryCount(flags), std::max(count, 0));
    const uint32_t alphaWord = (flags & VIDFLAG_CALLER_ALPHA) ? uint32_t(alpha & 0xFF) << 24 : 0xFF000000u;

    Factors f(flags, image, d);
    const EffectState multiply(image, VID_EFFECT_MULTIPLY, 0, m_nPhase);
    const EffectState lighten(image, VID_EFFECT_LIGHTEN, 0, m_nPhase);
    const EffectState brighten(image, VID_EFFECT_BRIGHTEN, 0, m_nPhase);
    // Each weight is a further 8-bit factor, so shift and maximum grow with it. Brighten adds to
    // its factor instead and keeps the shift of 3.
    if (multiply.set) {
        for (int c = 0; c < 3; ++c)
            f.multiply[c] *= multiply.MultiplyWeight(c);
        f.multiplyShift += 8;
        f.multiplyMax *= 255;
        f.multiplyOn = true;
    }
    if (lighten.set) {
        for (int c = 0; c < 3; ++c)
            f.lighten[c] *= lighten.LightenWeight(c);
        f.lightenShift += 8;
        f.lightenOn = true;
    }
    if (brighten.set) {
        for (int c = 0; c < 3; ++c)
            f.brighten[c] += brighten.BrightenAdd(c);
        f.brightenOn = true;
    }
    // Coupling has to follow the folding above, because it moves the combined factor towards the
    // enlarged multiplyMax.
    if (image.m_rangeEffectFlags & 1)
        CoupleToEffects(f, lighten, brighten);

    for (int i = 0; i < fixed; ++i) {
        int c[3];
        EntryToRGB(m_pEntries[i], c);
        // Fixed entries stay opaque even with a caller alpha. Entry 1 is the shadow and takes the
        // display's adjusted black.
        table[i] = i == 1 ? d.PackRGB(d.shadow, 0xFF000000u) : d.Pack(c, 0xFF000000u);
    }
    for (int i = fixed; i < count; ++i) {
        int c[3];
        EntryToRGB(m_pEntries[i], c);
        GreyAndSepia(c, flags);
        f.Apply(c);
        table[i] = d.Pack(c, EntryAlphaWord(m_pEntries[i], alphaWord));
    }
    if ((flags & VIDFLAG_ENTRY0_TRANSPARENT) && count > 0 && m_pEntries[0] == VID_GREEN_KEY_ENTRY)
        table[0] &= 0x00FFFFFFu;
    if ((flags & VIDFLAG_SHADOW_HALF) && count > 1) {
        // Caller alpha 200 gives a shadow alpha of 128 * 200 / 255 = 100.
        const uint32_t a = (flags & VIDFLAG_CALLER_ALPHA) ? 128u * uint32_t(alpha & 0xFF) / 255u : 127u;
        table[1] = (table[1] & 0x00FFFFFFu) | (a << 24);
    }
}

void CVidColorPalette::RealizeRanges(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha)
{
    // The loops below read all seven ranges, which end at entry 87.
    if (m_nCount < 88)
        return;
    UpdatePhase();
    const DisplayValues d;
    const uint32_t alphaWord = (flags & VIDFLAG_CALLER_ALPHA) ? uint32_t(alpha & 0xFF) << 24 : 0xFF000000u;
    const int count = std::min(m_nCount, 256);

    int c[3];
    EntryToRGB(m_pEntries[0], c);
    table[0] = d.Pack(c, (flags & VIDFLAG_ENTRY0_TRANSPARENT) ? 0 : alphaWord);
    table[1] = d.PackRGB(d.shadow, alphaWord);
    for (int i = 2; i < 4; ++i) {
        EntryToRGB(m_pEntries[i], c);
        table[i] = d.Pack(c, alphaWord);
    }

    int scratch[256][3] = {};
    const Factors base(flags, image, d);
    for (int r = 0; r < 7; ++r) {
        // The ranges are offset by 1, 2, 4 and so on up to 64 steps, so ranges with equal periods
        // need not pulse together.
        const uint32_t phase = m_nPhase + (1u << r);
        const EffectState multiply(image, VID_EFFECT_MULTIPLY, r, phase);
        const EffectState lighten(image, VID_EFFECT_LIGHTEN, r, phase);
        const EffectState brighten(image, VID_EFFECT_BRIGHTEN, r, phase);
        // Each range starts from a fresh copy, or the coupling of one range would carry over into
        // the next.
        Factors f = base;
        if (image.m_rangeEffectFlags & (1u << r))
            CoupleToEffects(f, lighten, brighten);
        for (int i = 0; i < 12; ++i) {
            int* v = scratch[4 + 12 * r + i];
            EntryToRGB(m_pEntries[4 + 12 * r + i], v);
            GreyAndSepia(v, flags);
            for (int k = 0; k < 3; ++k) {
                // Effects act on the colour itself here, with rounding after each step, and the
                // display and tint factors follow in Apply.
                if (multiply.set)
                    v[k] = v[k] * multiply.MultiplyWeight(k) >> 8;
                if (lighten.set)
                    v[k] = 255 - ((255 - v[k]) * lighten.LightenWeight(k) >> 8);
                if (brighten.set) {
                    // A range's constant brighten applies its colour for period 0 too.
                    const int add = brighten.period >= 2 ? brighten.BrightenAdd(k) : brighten.color[k];
                    v[k] = std::min(v[k] * (8 + add) >> 3, 255);
                }
                v[k] = std::clamp(v[k], 0, 255);
            }
            f.Apply(v);
        }
    }
    // The 21 pairs take 8 slots each and fill 88 to 255. They average steps 2 to 9 of two finished
    // ranges, so slot 88 is the mean of slots 6 and 18 and already carries their effects.
    int mix = 88;
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            for (int k = 0; k < 8; ++k, ++mix)
                for (int ch = 0; ch < 3; ++ch)
                    scratch[mix][ch] = (scratch[4 + 12 * i + 2 + k][ch] + scratch[4 + 12 * j + 2 + k][ch]) >> 1;

    // No range colour may become the transparent key.
    const uint32_t green = 0xFFu << d.shift[1];
    for (int i = 4; i < count; ++i) {
        uint32_t packed = d.Pack(scratch[i], alphaWord);
        // Alpha is left out of the comparison, and a match drops from green 255 to 254.
        if ((packed & d.ColorBits()) == green)
            packed = (packed & ~d.ColorBits()) | (0xFEu << d.shift[1]);
        table[i] = packed;
    }
    // This replaces the shadow alpha set earlier: an alpha of 255 gives 128.
    table[1] = (table[1] & 0x00FFFFFFu) | ((128u * uint32_t(alpha & 0xFF) / 255u) << 24);
}

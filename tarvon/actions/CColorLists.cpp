/*
 * Turns lists of colour ranges and colour effects into fixed-size byte images and back, and puts
 * them on a creature's animation. Marshal writes the entries from head to tail, and Unmarshal
 * appends them in that order without emptying the list first. Apply resets the animation before
 * replaying the list, so of two entries for one location the later is set last.
 */
#include "tarvon/actions/CColorLists.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"

uint32_t CColorRanges::Marshal(uint8_t** out) const
{
    *out = nullptr;
    const uint32_t length = uint32_t(GetCount()) * CColorRange::kImageSize;
    if (length == 0)
        return 0;
    uint8_t* buffer = new uint8_t[length];
    uint8_t* at = buffer;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CColorRange* entry = GetNext(position);
        at[0] = entry->m_location;
        at[1] = entry->m_color;
        at += CColorRange::kImageSize;
    }
    *out = buffer;
    return length;
}

void CColorRanges::Unmarshal(const uint8_t* buffer, uint32_t length)
{
    if (buffer == nullptr)
        return;
    // A partial entry at the end is dropped: length 5 gives entries at 0 and 2, and the single
    // byte left ends the loop.
    for (uint32_t at = 0; length - at >= CColorRange::kImageSize && at < length; at += CColorRange::kImageSize)
        Add(buffer[at], buffer[at + 1]);
}

void CColorRanges::Apply(CGameSprite* creature) const
{
    CGameAnimationType* animation = creature != nullptr ? creature->m_pAnimation : nullptr;
    if (animation == nullptr)
        return;
    // The creature's own colours cover locations 0 to 6; entries at higher locations have no base
    // colour to return to here.
    for (uint8_t location = 0; location < 7; ++location)
        animation->SetColorRange(location, creature->m_baseStats.m_colors[location]);
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CColorRange* entry = GetNext(position);
        animation->SetColorRange(entry->m_location, entry->m_color);
    }
}

uint32_t CColorEffects::Marshal(uint8_t** out) const
{
    *out = nullptr;
    const uint32_t length = uint32_t(GetCount()) * CColorEffect::kImageSize;
    if (length == 0)
        return 0;
    // Zeroed because no field fills bytes 2 and 3 of an image.
    uint8_t* buffer = new uint8_t[length]();
    uint8_t* at = buffer;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CColorEffect* entry = GetNext(position);
        at[0] = entry->m_kind;
        at[1] = entry->m_location;
        for (int i = 0; i < 4; ++i) {
            // Low byte first on any machine: 0x00FF8040 is stored as 40 80 FF 00.
            at[4 + i] = uint8_t(entry->m_color >> (8 * i));
            at[8 + i] = uint8_t(entry->m_parameter >> (8 * i));
        }
        at += CColorEffect::kImageSize;
    }
    *out = buffer;
    return length;
}

void CColorEffects::Unmarshal(const uint8_t* buffer, uint32_t length)
{
    if (buffer == nullptr)
        return;
    for (uint32_t at = 0; length - at >= CColorEffect::kImageSize && at < length; at += CColorEffect::kImageSize) {
        const uint8_t* image = buffer + at;
        auto* entry = new CColorEffect;
        entry->m_kind = image[0];
        entry->m_location = image[1];
        for (int i = 0; i < 4; ++i) {
            // OR-ing the bytes in relies on both fields of a new entry starting at zero.
            entry->m_color |= uint32_t(image[4 + i]) << (8 * i);
            entry->m_parameter |= uint32_t(image[8 + i]) << (8 * i);
        }
        AddTail(entry);
    }
}

void CColorEffects::Apply(CGameSprite* creature) const
{
    CGameAnimationType* animation = creature != nullptr ? creature->m_pAnimation : nullptr;
    if (animation == nullptr)
        return;
    // Effects from an earlier pass go first, so one no longer listed does not linger.
    animation->ClearColorEffectsAll();
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const CColorEffect* entry = GetNext(position);
        animation->SetColorEffect(entry->m_kind, entry->m_location, entry->m_color, uint8_t(entry->m_parameter));
    }
}

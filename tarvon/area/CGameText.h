#pragma once
// A short text floating over the area at a point or above its owner (a
// creature's spoken line, feedback over a door): it counts its time down,
// darkens over its last ticks and follows its owner until either is gone.
// It is measured and drawn in the "FLOATTXT" font over everything else of
// the area (CGameTextRender.cpp).

#include "pellix/base/CString.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>
#include <memory>

class CVidTextFont;

class CGameText : public CGameObject {
public:
    // A new text registered as a short-lived object and placed in the
    // area's flight list; null (and nothing left behind) when it cannot be
    // registered.
    static CGameText* Create(CGameArea* area, const CPoint& point, int32_t height, int32_t duration, uint16_t fade,
                             const CString& text, int32_t keepDuration, int32_t ownerId);

    // A new text, restarting the time: unless keepDuration is set the
    // duration grows with the lines, (lines + 1) times; at the owner's
    // position when it has one in the same area that is not an area script
    // object.
    void SetText(const CPoint& point, int32_t height, int32_t duration, uint16_t fade, const CString& text,
                 int32_t keepDuration);

    ~CGameText() override;

    void AIUpdate() override;
    void RemoveFromArea() override;
    // First the text asks to be drawn after the area's objects (it joins
    // the overlay list); while the area draws that list, it draws itself
    // centred over its point.
    void Render() override;
    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = 0xFFFFFFFF;
        return true;
    }

    CString m_text;
    int32_t m_nRemaining = 0;
    uint16_t m_nFade = 0;
    int32_t m_ownerId = -1;
    uint32_t m_color = 0xFFFFFF;
    // Pixels the text wraps at: its width plus one, at most the view's.
    int32_t m_wrapWidth = 0;
    std::unique_ptr<CVidTextFont> m_pFont;

private:
    CGameText();
    // Whether the font could be had; without one nothing is measured.
    bool HasFont() const;
    // Lines at the wrap width; without a font, one per line break.
    int32_t CountLines() const;
    // The height lifts a text above its point.
    void Lift();
    // The owner to follow, or null.
    CGameObject* Owner() const;
};

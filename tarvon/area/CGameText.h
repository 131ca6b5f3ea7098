#pragma once
// A short text floating over the area at a point or above its owner (a
// creature's spoken line, feedback over a door): it counts its time down,
// darkens over its last ticks and follows its owner until either is gone.
// Measuring and drawing the text wait for the floating-text font, so a
// text is taken to be one line per line break.

#include "pellix/base/CString.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>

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

    void AIUpdate() override;
    void RemoveFromArea() override;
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

private:
    CGameText() = default;
    // The owner to follow, or null.
    CGameObject* Owner() const;
};

#pragma once
// Effect bodies (family 0): spell and area effects that stand or fall in an
// area (clouds, flames, webs, grease, storms, falling ice and meteors,
// blood and gore, puffs, glyphs). One main cell with an optional shadow on
// the ground, seven colour ranges and their own per-frame rules by the
// id's S = (id >> 8) & 0xF and U = id & 0xF0: some loop, some appear and
// vanish at random, some fall from a height and then play an impact.
// Configured by [effect] of the animation INI, else by built-in rows.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeEffect : public CGameAnimationType {
public:
    CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeEffect() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    CString GetLayerResRef(int32_t layer) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    int32_t DetectedByInfravision() const override { return 0; }
    uint8_t GetListType() const override { return m_listType; }
    void SetListType(uint8_t listType) override { m_listType = listType; }
    int32_t IsMirrored() const override { return m_direction > m_extendDirection ? 1 : 0; }
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
    void IncrementFrame() override;
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    // Effects have no creature sequences: every request is answered as
    // "ready", so holders never wait on one.
    int16_t SetSequence(int16_t) override { return 7; }
    void SetResRef(const CString& name, int32_t usePalette) override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    // Area effects that make short-lived objects show or hide them.
    void SetVisible(uint8_t visible) { m_bVisible = visible; }

    CVidCell* m_currentCell = nullptr;
    CVidCell* m_currentShadowCell = nullptr;
    CVidCell m_cell;
    CVidCell m_shadowCell;
    CVidColorPalette m_palette{1};
    // The colour choices the ranges take.
    uint8_t m_colorRanges[7] = {};
    uint8_t m_translucent = 0;
    uint8_t m_bVisible = 1;
    uint16_t m_z = 0;
    uint16_t m_deltaZ = 0;
    int16_t m_cycleGroup = 0;
    int16_t m_direction = 0;
    uint8_t m_extendDirection = 8;
    uint8_t m_listType = 0;

private:
    void SetDefaults();
    // The world rectangle of a frame and centre already at hand.
    CRect RenderRectOf(const CPoint& point, const CRect& frame, const CPoint& centre) const;
    // The seven colour ranges from the colour choices, on the main cell.
    void ApplyColors();
    // Group g: the phase and the main cell's cycle.
    void SetGroup(int16_t group);
    // The phase restarted on the drawn cell at its first frame.
    void Restart(int16_t group);
    void RandomFrame();
    // Main and shadow cell on one cycle and the same random frame.
    void ShadowPair(int16_t group);
    // Starts invisible unless a roll says otherwise, high up and falling.
    void Faller();
    void Advance();
    void AdvanceBoth();
    bool Ended() const;
    void IncrementFlicker(int s, int u);
    void IncrementFaller(int u);
    void IncrementRandomGroups();
    void IncrementStorm();

    bool m_hasColors = false;
    uint8_t m_randomRender = 0;
    uint32_t m_newPaletteEntries[256] = {};
};

#pragma once
// Burrowing monsters (family 3): two parts of one prefix, the main part
// (files G1, G2, G3) and the D part (DG1, DG2, DG3), each composed and
// blitted in its own pass, the D part first. The creature is hidden until
// sequence 14 brings it up and sequence 15 takes it down again: hidden it
// moves but has no ellipse and cannot be picked; surfaced it stands still
// and can be targeted. Section [monster_tunnek] of the animation INI.

#include "pellix/base/CString.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeMonsterTunnek : public CGameAnimationType {
public:
    // One part: drawn, sequence and extend cells over its three file pairs.
    struct Part {
        CVidCell* m_drawn = nullptr;
        CVidCell* m_sequence = nullptr;
        CVidCell* m_extend = nullptr;
        CVidCell m_cells[6];  // G1, G1E, G2, G2E, G3, G3E
        // File n (1 to 3) made the sequence and extend cells.
        void Use(int file)
        {
            m_sequence = &m_cells[2 * (file - 1)];
            m_extend = &m_cells[2 * (file - 1) + 1];
        }
    };

    CGameAnimationTypeMonsterTunnek(uint16_t id, const uint8_t* colors, int32_t facing);
    ~CGameAnimationTypeMonsterTunnek() override;

    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;
    void SetDirection(int32_t facing) override;
    uint8_t GetMoveScale() const override { return m_bEmerged ? 0 : m_moveScaleCurrent; }
    uint8_t GetMoveScaleBase() const override { return m_bEmerged ? 0 : m_moveScale; }
    const CRect& GetEllipseRect() const override;
    int32_t IsFalseColor() const override { return 0; }
    int32_t IsMirrored() const override;
    int32_t IsBeginningOfSequence() const override { return m_main.m_drawn->m_nCurrentFrame == 0 ? 1 : 0; }
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    void ClearColorEffects(uint8_t code) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period) override;
    void SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period) override;
    int16_t SetSequence(int16_t sequence) override;
    int32_t IsTargetable() const override { return m_bEmerged; }
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    bool GetCurrentResRefs(CString& first, CString& second, CString& third, CString& fourth) const override;
    void WriteINI(char*& text, uint32_t& length) const override;
    bool ReadINI(const char* name) override;

    CString m_resRef;
    Part m_main;
    Part m_dPart;
    uint16_t m_cycleGroup = 3;
    int16_t m_direction = 0;
    int32_t m_bEmerged = 0;
    uint8_t m_extendDirection = 9;
    int32_t m_bMirror = 0;

private:
    // Whether the current facing is drawn mirrored from the base file.
    bool DrawnMirrored() const { return m_bMirror && m_direction > m_extendDirection; }
    void Orient(Part& part) const;
    // Applies `apply` to the main part's cells (its extend cells only when
    // they were loaded).
    template <class Apply>
    void ForMain(Apply apply);

    uint32_t m_newPaletteEntries[256] = {};
};

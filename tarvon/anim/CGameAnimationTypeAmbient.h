#pragma once
// Ambient creatures (family 12): section [ambient] of the animation INI.
// The body has no cells of its own yet and draws nothing.

#include "tarvon/anim/CGameAnimationType.h"

class CGameAnimationTypeAmbient : public CGameAnimationType {
public:
    CGameAnimationTypeAmbient(uint16_t id, const uint8_t* colors, int32_t facing);

    uint8_t GetListType() const override { return m_listType; }
    void SetListType(uint8_t listType) override { m_listType = listType; }
    void Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                int32_t transparency) override;
    bool ReadINI(const char* name) override;

    uint8_t m_listType = 0;
};

#include "tarvon/anim/CGameAnimationTypeEffect.h"

CGameAnimationTypeEffect::CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, int32_t facing)
{
    m_animationID = id;
    if (colors != nullptr)
        for (int range = 0; range < 7; ++range)
            m_colorRanges[range] = colors[range];
    char name[5];
    GetININame(id, name);
    ReadINI(name);
    SetDirection(facing);
}

void CGameAnimationTypeEffect::Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                                      int32_t transparency)
{
    (void)view, (void)point, (void)flags, (void)tint, (void)transparency;
}

bool CGameAnimationTypeEffect::ReadINI(const char* name)
{
    return ReadINIFrame(name, "effect", nullptr);
}

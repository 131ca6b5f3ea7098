#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"

CGameAnimationTypeAmbientStatic::CGameAnimationTypeAmbientStatic(uint16_t id, const uint8_t* colors, int32_t facing)
{
    (void)colors;
    ReadKindINI(id);
    CalculateEllipse();
    SetDirection(facing);
}

void CGameAnimationTypeAmbientStatic::Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                                             int32_t transparency)
{
    (void)view, (void)point, (void)flags, (void)tint, (void)transparency;
}

bool CGameAnimationTypeAmbientStatic::ReadINI(const char* name)
{
    return ReadINIFrame(name, "ambient_static", nullptr);
}

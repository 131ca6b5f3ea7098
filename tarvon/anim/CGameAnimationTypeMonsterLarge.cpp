#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"

CGameAnimationTypeMonsterLarge::CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, int32_t facing)
{
    (void)colors;
    ReadKindINI(id);
    SetMoveScaleFromTable(m_moveScale);
    CalculateEllipse();
    SetDirection(facing);
}

void CGameAnimationTypeMonsterLarge::Render(const CAreaView& view, const CPoint& point, uint32_t flags, uint32_t tint,
                                            int32_t transparency)
{
    (void)view, (void)point, (void)flags, (void)tint, (void)transparency;
}

bool CGameAnimationTypeMonsterLarge::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_large", nullptr);
}

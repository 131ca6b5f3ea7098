#include "tarvon/area/CGameStatic.h"

namespace {
// Flags that put the animation behind the creatures.
constexpr uint32_t kStaticBehind = 0x100 | 0x4000;
} // namespace

CGameStatic* CGameStatic::Create(CGameArea* pArea, const CAreaFileStatic& record)
{
    auto* animation = new CGameStatic(record);
    const uint8_t list = (record.m_flags & kStaticBehind) ? DRAW_LIST_BACK : DRAW_LIST_FRONT;
    // It stands at y + height and is written back where it was read.
    if (!Place(animation, pArea, CPoint(record.m_x, record.m_y + record.m_height), record.m_height, list))
        return nullptr;
    return animation;
}

#pragma once
// The outward walk of the area's nearest-object searches over the front
// list, which is sorted by y: the nearest candidates lie beside the source.

#include "tarvon/area/AreaDistance.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/objects/CGameObject.h"

template <class Limit, class Visit>
void CGameArea::WalkFrontListOutward(POSITION start, int64_t scaledY, Limit limit, Visit visit) const
{
    POSITION back = start, forward = start;
    m_frontList.GetPrev(back);
    m_frontList.GetNext(forward);
    while (back != nullptr || forward != nullptr) {
        for (POSITION* at : {&back, &forward}) {
            if (*at == nullptr)
                continue;
            CGameObject* object = Resolve(at == &back ? m_frontList.GetPrev(*at) : m_frontList.GetNext(*at));
            if (object == nullptr)
                continue;
            const int64_t dy = AreaScaledY(object->m_position.y) - scaledY;
            if (dy * dy >= limit())
                *at = nullptr;
            else
                visit(object);
        }
    }
}

#include "tarvon/creature/CGameChunk.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

CGameChunk::CGameChunk(uint16_t animationId, const uint8_t* colors, const char* szName, CGameArea* area,
                       const CPoint& point, const CPoint& vector, int32_t speed, uint32_t color)
    : m_animationId(animationId), m_vector(vector), m_speed(speed), m_color(color)
{
    (void)szName;
    if (colors != nullptr)
        std::memcpy(m_colors, colors, sizeof(m_colors));
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess)
        return;
    m_id = int32_t(id);
    if (area != nullptr)
        AddToArea(area, point, 0, DRAW_LIST_FRONT);
}

void CGameChunk::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    if (CVasGame* game = GameGetGame())
        if (game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

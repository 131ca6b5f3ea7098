/*
 * Builds a region from its area-file record, hands it back for saving and takes it out of the
 * area. The record is kept whole, while the flags live in their own field, where they can change
 * during play, and are merged back when the region is written.
 */
#include "tarvon/area/CGameRegion.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {
constexpr uint16_t kProximity = 0;
constexpr uint16_t kTravel = 2;
} // namespace

CGameRegion* CGameRegion::Create(CGameArea* pArea, const CAreaFileRegion& record, const CAreaFileVertex* pVertices,
                                 uint32_t nVertices)
{
    CVasGame* game = GameGetGame();
    if (!pArea || !game)
        return nullptr;
    auto* region = new CGameRegion;
    region->m_record = record;
    region->m_flags = record.m_flags;
    const CAreaFileRange range = AreaFileRange(record.m_outlineFirst, record.m_outlineCount, nVertices);
    region->m_outline.assign(pVertices + range.nFirst, pVertices + range.nFirst + range.nCount);
    uint32_t id = 0;
    // Registration comes before the region joins the area, so a refusal needs no more than the
    // delete.
    if (game->m_objectRegistry.Add(&id, region, 0) != CGameObjectRegistry::kSuccess) {
        delete region;
        return nullptr;
    }
    region->m_id = int32_t(id);
    // The edges are read as unsigned and added as int, so 40000 and 40010 give 40005 instead of
    // wrapping.
    const CPoint centre((uint16_t(record.m_boxLeft) + uint16_t(record.m_boxRight)) / 2,
                        (uint16_t(record.m_boxTop) + uint16_t(record.m_boxBottom)) / 2);
    if (record.m_type == kProximity)
        region->AddToArea(pArea, centre, 0, DRAW_LIST_FRONT);
    else if (record.m_type == kTravel && (record.m_flags & REGION_FLAG_USE_POINT))
        region->AddToArea(pArea, CPoint(record.m_useX, record.m_useY), 0, DRAW_LIST_BACK);
    else
        region->AddToArea(pArea, centre, 0, DRAW_LIST_BACK);
    pArea->AddScriptingName(AreaFileName(record.m_name).GetString(), region->m_id);
    return region;
}

void CGameRegion::Marshal(CAreaFileRegion& record, std::vector<CAreaFileVertex>& outline) const
{
    record = m_record;
    // Has to follow the copy of m_record, which would otherwise put the flags from loading back
    // over the current ones.
    record.m_flags = m_flags;
    outline = m_outline;
}

void CGameRegion::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    // The region frees itself only if the registry gave up its id; callers must not use the
    // pointer afterwards. An id of -1 means it was never registered.
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

/*
 * Gives the area's spawners their common steps: MakeCreature builds and registers a creature,
 * NearestOpenPlace picks where it can stand, and AddFacing puts it into the area. A creature given
 * up before that last step goes through DeleteCreature instead. The clock, difficulty and table
 * lookups start from the current game and fall back to 0 or null without one.
 */
#include "tarvon/area/AreaSpawnCreatures.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CResGameFiles.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace areaspawn {

namespace {
constexpr uint16_t kCreatureType = 1009;
}

uint32_t GameTime()
{
    CVasGame* game = GameGetGame();
    return game ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

int32_t DifficultyMultiplier()
{
    const CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    return GameInSession() ? game->m_options.m_nMPDifficultyMultiplier : game->m_options.m_nDifficultyMultiplier;
}

int32_t RollBelow(int32_t n)
{
    // The product is taken in 64 bits so that a large n cannot overflow it. With n = 6, a masked
    // roll of 32767 gives 196602 >> 15 = 5, and 16384 gives 3.
    return int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
}

CGameSprite* MakeCreature(const CResRef& name, int32_t actorValue, int32_t expiry, int16_t distance1,
                          int16_t distance2, uint32_t hoursMask, const CPoint& point, int16_t facing)
{
    CResHelper<CResCRE, kCreatureType> resource;
    resource.SetResRef(name);
    const void* image = resource.Demand();
    const uint32_t size = image ? uint32_t(resource.GetRes()->m_nSize) : 0;
    if (image == nullptr || size == 0)
        return nullptr;
    // Only the low four bits of the facing are kept, so 17 becomes 1; bit 32 is set above them.
    CGameSprite* creature =
        CGameSprite::Create(image, size, actorValue, expiry, distance1, distance2, hoursMask, point,
                            uint64_t(1) << 32 | uint16_t(facing & 15), name.GetResRefStr().GetString());
    if (creature == nullptr)
        return nullptr;
    // An id of -1 means the creature was not registered, so there is no registry entry to remove
    // and a plain delete is enough.
    if (creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    creature->SetResRef(name);
    creature->m_bDeleteOnLeave = 1;
    return creature;
}

void DeleteCreature(CGameSprite* creature)
{
    // The registry entry goes first, so that the id does not lead to a freed creature.
    CVasGame* game = GameGetGame();
    if (game && creature->m_id != -1)
        game->m_objectRegistry.Delete(uint32_t(creature->m_id));
    delete creature;
}

int32_t Power(const CGameSprite& creature)
{
    return creature.GetActiveStats().m_xp;
}

CPoint NearestOpenPlace(CGameArea* area, const CGameSprite& creature, const CPoint& cell, const uint8_t* table)
{
    const CPoint open = area->m_searchMap.FindNearestOpenCell(cell, table, creature.GetFootprintSize(), -1);
    // Cell (10, 10) gives the world point (168, 126).
    return CPoint(open.x * 16 + 8, open.y * 12 + 6);
}

void AddFacing(CGameArea* area, CGameSprite* creature, const CPoint& place, const CPoint& faceTo)
{
    const bool lying = (creature->m_derivedState & CGameSprite::kStateDead) != 0;
    creature->AddToArea(area, place, 0, lying ? DRAW_LIST_BACK : DRAW_LIST_FRONT);
    creature->SetDirection(creature->GetDirectionTo(faceTo));
}

const C2DATable* SpawnGroupTable()
{
    CVasGame* game = GameGetGame();
    return game ? &game->m_ruleTables.m_tabSpawnGrp : nullptr;
}

int32_t GroupDifficulty(const CResRef& name)
{
    const C2DATable* table = SpawnGroupTable();
    if (table == nullptr || !ResRefStartsWithNoCase(name, "RD"))
        return 0;
    return std::atoi(table->GetAt(name.GetResRefStr().GetString(), "Difficulty"));
}

bool IsPointSeen(const CGameArea* area, const CPoint& point)
{
    // Integer division truncates toward zero, so without this test x = -5 would be looked up in
    // column 0.
    if (point.x < 0 || point.y < 0)
        return false;
    return (area->m_visibility.GetCell(point.x / 32, point.y / 32) & 0x7FFF) != 0;
}

} // namespace areaspawn

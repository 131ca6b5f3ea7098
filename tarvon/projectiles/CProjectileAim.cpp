// Where a flight leaves an object and where it aims at one.
#include "tarvon/projectiles/CProjectile.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cmath>

int32_t CProjectile::GetTargetHitHeight(CGameObject* object) const
{
    if (m_bLaunchHeight == 0 || object == nullptr)
        return 0;
    const auto* creature = dynamic_cast<const CGameSprite*>(object);
    // The type number and the class must both say creature before its animation is read; otherwise
    // the object height of 32 applies.
    if (object->GetObjectType() != OBJECT_CREATURE || creature == nullptr)
        return kObjectHitHeight;
    return creature->m_pAnimation != nullptr ? creature->m_pAnimation->GetHitHeight() : kCreatureHitHeight;
}

namespace {

// The move from a creature's foot point to the edge of its ellipse (radii
// rx, ry) in the direction it faces.
CPoint EllipseEdge(int32_t facing, int32_t rx, int32_t ry)
{
    // At least 1, so that an ellipse with both radii 0 does not divide by zero.
    const int32_t denominator = std::max(rx * rx + ry * ry, 1);
    // This is rx * ry / sqrt(rx * rx + ry * ry), worked in doubles because the product of the
    // squares can pass 32 bits. Radii 16 and 12 give 9.6, cut to 9, so a diagonal move is 18 on
    // both axes.
    const int32_t d = int32_t(std::sqrt(double(ry * ry) * double(rx * rx) / double(denominator)));
    // Sixteen facings fold into eight directions by pairs: 4 and 5 give case 2, 14 and 15 the
    // default. The mask keeps other values in range.
    switch ((facing & 15) / 2) {
    case 0:
        return CPoint(0, ry / 2);
    case 1:
        return CPoint(-2 * d, 2 * d);
    case 2:
        return CPoint(-2 * rx, 1);
    case 3:
        return CPoint(-2 * d, -2 * d);
    case 4:
        return CPoint(0, -2 * ry);
    case 5:
        return CPoint(2 * d, -2 * d);
    case 6:
        return CPoint(2 * rx, 1);
    default:
        return CPoint(2 * d, 2 * d);
    }
}

} // namespace

int32_t CProjectile::GetAimPoint(int32_t objectId, CPoint& point, bool bFacing)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // Leaves before the point is written, so the caller's own value survives an id that does not
    // resolve.
    if (game == nullptr
        || game->m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess)
        return -1;
    const uint8_t type = object->GetObjectType();
    // Most kinds are aimed at where they stand, while containers, doors and regions hold a launch
    // point of their own.
    switch (type) {
    case OBJECT_NONE:
    case OBJECT_SCRIPTED:
    case OBJECT_SOUND:
    case OBJECT_SPAWN_POINT:
    case OBJECT_STATIC:
    case OBJECT_CREATURE:
    case OBJECT_MARKER:
    case OBJECT_AREA_PROJECTILE:
    case OBJECT_TEMPORAL:
    case OBJECT_AREA_SCRIPT:
    case OBJECT_FIREBALL_RING:
    case OBJECT_GAME_SCRIPT:
        point = object->m_position;
        break;
    case OBJECT_CONTAINER:
        if (const auto* container = dynamic_cast<const CGameContainer*>(object))
            point = container->m_trapLaunch;
        break;
    case OBJECT_DOOR:
        // The door keeps its point as two unsigned 16-bit values.
        if (const auto* door = dynamic_cast<const CGameDoor*>(object))
            point = CPoint(uint16_t(door->m_trapLaunch.x), uint16_t(door->m_trapLaunch.y));
        break;
    case OBJECT_REGION:
        if (const auto* region = dynamic_cast<const CGameTrigger*>(object))
            point = region->m_trapLaunch;
        break;
    default:
        // An unlisted type leaves the point as it was but its number is still returned, so a
        // result other than -1 does not prove that the point was set.
        break;
    }
    const auto* creature = dynamic_cast<const CGameSprite*>(object);
    // Without bFacing a creature's point stays at its position.
    if (!bFacing || type != OBJECT_CREATURE || creature == nullptr)
        return type;
    const CGameAnimationType* animation = creature->m_pAnimation;
    const CPoint offset = animation != nullptr ? animation->GetAimOffset() : CPoint(0, 0);
    // An offset of (0, 0) counts as none and falls through to the ellipse; one nonzero coordinate
    // is enough to use it instead.
    if (offset.x != 0 || offset.y != 0) {
        point.x += offset.x;
        point.y += offset.y;
        return type;
    }
    const CRect ellipse = animation != nullptr ? animation->GetEllipseRect() : CRect();
    // The right and bottom of the rectangle serve as the two radii.
    const CPoint edge = EllipseEdge(creature->m_nDirection, ellipse.right, ellipse.bottom);
    point.x += edge.x;
    point.y += edge.y;
    return type;
}

// Searches for one kind of object (creatures holding a dialog, travel
// regions, regions leading to an area) and the cleansing of air effects.
#include "tarvon/area/AreaDistance.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameAreaFrontWalk.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CAirEffectObjects.h"

#include "pellix/res/C2DATable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/GameContext.h"

#include <cstdio>

namespace {

constexpr uint16_t kRegionTravel = 2;
// A travel region only the party may use.
constexpr uint32_t kRegionPartyOnly = 0x200;

// The portrait slot is -1 for an id outside the party. The game pointer is used unchecked, so
// callers must have tested it first.
bool IsPartyMember(CVasGame* game, int32_t id)
{
    return game->GetPortraitSlot(id) != -1;
}

} // namespace

// Shared entry check of the searches that start at an object. The source must be registered,
// belong to this area and hold a place in the front list, since a caller may start its walk from
// that place. Null means there is nothing to search from, and the callers turn it into -1.
CGameObject* CGameArea::FrontListSource(int32_t sourceId, int32_t visibility)
{
    CVasGame* game = GetGame();
    CGameObject* source = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess ||
        source->m_area != this || source->GetListType() != DRAW_LIST_FRONT || source->GetListPosition() == nullptr)
        return nullptr;
    if (visibility) {
        // A party member must stand on a spot that is visible now; for anyone else it is enough
        // that the spot has been explored.
        const bool seen = IsPartyMember(game, sourceId) ? m_visibility.IsVisible(source->m_position)
                                                        : m_visibility.IsExplored(source->m_position);
        if (!seen)
            return nullptr;
    }
    return source;
}

// Walks the front list outward from the source's own place and keeps the closest present creature
// that holds the dialog. The result is -1 when the source fails its check or no creature matches.
int32_t CGameArea::GetNearestCreatureWithDialog(int32_t sourceId, const CResRef& dialog, int32_t range)
{
    CGameObject* source = FrontListSource(sourceId, 0);
    if (source == nullptr)
        return -1;
    // A negative range lifts the limit. Otherwise the walk gets the squared range plus one, so
    // range 10 gives 101; the square is taken in 64 bits so that a large range does not overflow.
    const int64_t stop = range < 0 ? INT64_MAX : int64_t(range) * range + 1;
    const int64_t sourceY = AreaScaledY(source->m_position.y);
    int32_t found = -1;
    int64_t best = INT64_MAX;
    // A creature standing on the source ends the walk: nothing is nearer.
    const auto limit = [&] { return best == 0 ? 0 : stop; };
    WalkFrontListOutward(source->GetListPosition(), sourceY, limit, [&](CGameObject* object) {
        if (object->GetObjectType() != CGameObject::kTypeCreature)
            return;
        const CGameSprite* creature = static_cast<const CGameSprite*>(object);
        // Either of the creature's two dialog fields may hold the name.
        if (!creature->IsPresent() || !(creature->m_dialog == dialog || creature->m_interactionDialog == dialog))
            return;
        const int64_t distance = AreaSquaredDistance(source->m_position, creature->m_position);
        // The strict comparison keeps the creature met first when two are equally far.
        if (distance < best) {
            best = distance;
            found = creature->m_id;
        }
    });
    return found;
}

// Scans the whole back list without stopping early, so the order of the list matters only for
// ties, where the earlier region stays.
int32_t CGameArea::GetNearestTravelRegion(int32_t sourceId, int32_t range, const uint8_t* terrainTable,
                                          int32_t visibility, int32_t skipPartyOnly)
{
    CGameObject* source = FrontListSource(sourceId, visibility);
    if (source == nullptr)
        return -1;
    // The game pointer is known to be set here: FrontListSource returns null without a game.
    const bool member = IsPartyMember(GetGame(), sourceId);
    // Starting one above the squared range makes the range inclusive. With range 10 the start is
    // 101, so a region at squared distance 100 still gets in and one at 101 does not.
    int64_t best = int64_t(range) * range + 1;
    int32_t found = -1;
    for (POSITION pos = m_backList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(m_backList.GetNext(pos));
        if (object == nullptr || object->GetObjectType() != CGameTrigger::kTypeRegion ||
            object->GetListPosition() == nullptr)
            continue;
        const CGameTrigger* region = static_cast<const CGameTrigger*>(object);
        if (region->m_triggerType != kRegionTravel)
            continue;
        // A party-only region is closed to a source outside the party, and skipPartyOnly closes it
        // to members as well.
        if ((region->m_flags & kRegionPartyOnly) && (!member || skipPartyOnly))
            continue;
        // The visibility argument has two effects: FrontListSource has tested the source's spot
        // with it, and here it demands a clear line to the region.
        if (visibility && !HasLineOfSight(source->m_position, region->m_position, terrainTable, 0, range))
            continue;
        const int64_t distance = AreaSquaredDistance(source->m_position, region->m_position);
        if (distance < best) {
            best = distance;
            found = region->m_id;
        }
    }
    return found;
}

// Matches regions by the area they lead to and not by their trigger type.
int32_t CGameArea::GetNearestRegionToArea(int32_t sourceId, const CResRef& areaName, int32_t range)
{
    CVasGame* game = GetGame();
    CGameObject* source = nullptr;
    // Being registered is enough for this source. Unlike in the two searches above, its area and
    // its draw list are not tested.
    if (!game || game->m_objectRegistry.GetShared(uint32_t(sourceId), &source) != CGameObjectRegistry::kSuccess)
        return -1;
    const bool member = IsPartyMember(game, sourceId);
    const int64_t sourceY = AreaScaledY(source->m_position.y);
    int64_t best = int64_t(range) * range + 1;
    int32_t found = -1;
    for (POSITION pos = m_backList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Resolve(m_backList.GetNext(pos));
        if (object == nullptr || object->GetObjectType() != CGameTrigger::kTypeRegion ||
            object->GetListPosition() == nullptr)
            continue;
        const CGameTrigger* region = static_cast<const CGameTrigger*>(object);
        if (!(region->m_newArea == areaName))
            continue;
        if ((region->m_flags & kRegionPartyOnly) && !member)
            continue;
        const int64_t dy = AreaScaledY(region->m_position.y) - sourceY;
        if (dy * dy >= best)
            break;
        const int64_t distance = AreaSquaredDistance(source->m_position, region->m_position);
        if (distance < best) {
            best = distance;
            found = region->m_id;
        }
    }
    return found;
}

namespace {
constexpr int kClearAirTableType = 1012;

// The table lists the kinds it clears as its row labels.
bool HasRowLabelled(const C2DATable& table, const char* label)
{
    // Compares labels as text without regard to case and stops at the first match.
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (table.GetRowLabel(row).CompareNoCase(label) == 0)
            return true;
    return false;
}
} // namespace

// Works in two steps: it settles on one table, then goes through both draw lists and removes the
// air effects whose projectile number is a row label of that table.
void CGameArea::ClearAirEffects(const CResRef& tableName)
{
    // A named table that does not exist falls back to the game's default,
    // as an empty name does: a wrong name must not clear nothing.
    C2DATable named;
    // Points either at the local table or at the one the game holds. The local table is declared
    // outside the branches so that the pointer stays valid through the loops below.
    const C2DATable* chosen = nullptr;
    if (tableName.IsValid() && dimmResExists(tableName.GetResRefStr().GetString(), kClearAirTableType)) {
        named.Load(tableName);
        chosen = &named;
    } else if (CVasGame* game = GameGetGame()) {
        chosen = &game->m_ruleTables.m_tabClearAir;
    } else {
        // Without a game there is no loaded default to borrow, so the table is loaded by name.
        named.Load(CResRef("ClearAir"));
        chosen = &named;
    }
    const C2DATable& table = *chosen;
    for (CPtrList* list : {&m_frontList, &m_backList})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            // GetNext moves the position on before the object is looked at, so the loop no longer
            // stands on the element when RemoveFromArea is called.
            CGameObject* object = Resolve(list->GetNext(pos));
            if (object == nullptr)
                continue;
            const uint8_t type = object->GetObjectType();
            if (type != OBJECT_AREA_PROJECTILE && type != OBJECT_TEMPORAL && type != OBJECT_FIREBALL_RING)
                continue;
            // The type alone does not prove the class. An object of these types that is no
            // CAirEffectObject gives null here and stays.
            const CAirEffectObject* effect = dynamic_cast<const CAirEffectObject*>(object);
            if (effect == nullptr)
                continue;
            // Row labels are text, so the number is written out in decimal: 25 becomes "25" and
            // matches the row labelled 25. Seven characters fit beside the terminator.
            char number[8];
            std::snprintf(number, sizeof(number), "%d", int(effect->m_projectileNumber));
            if (HasRowLabelled(table, number))
                object->RemoveFromArea();
        }
}

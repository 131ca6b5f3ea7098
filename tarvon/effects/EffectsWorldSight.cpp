// Effects that look out into the creature's area: clairvoyance, tracking
// (the tracked creatures and spawn points keep counting down after the
// effect ends) and the changes of static animations around a point.

#include "tarvon/effects/EffectsScriptWorld.h"

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kStatUntrackable = 195;
constexpr int32_t kTrackingTextColor = 0xBED7D7;
constexpr uint32_t kTrackingText = 0xF000BC;
constexpr int32_t kStaticHitHeight = 30;

// Without a game the time is 0, and RemainingTicks then returns the effect's whole end time,
// capped at INT32_MAX.
uint32_t WorldNow()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? game->m_worldTime.GetCurrentTime() : 0;
}

// Ticks until the effect's expiry; none once it has passed.
int32_t RemainingTicks(const CGameEffect& effect)
{
    const uint32_t now = WorldNow();
    // The comparison comes before the unsigned subtraction, which would otherwise wrap to a huge
    // count for an expired effect.
    return effect.m_duration > now ? int32_t(std::min<uint32_t>(effect.m_duration - now, INT32_MAX)) : 0;
}

// Turns an id into its object, or null when there is no game or the registry reports anything but
// 0. Callers must check for null, as a listed id may not resolve.
CGameObject* Shared(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return object;
}

// The table cell as a text reference: "O_" first goes over the head; a
// cell that is no number shows nothing (-1).
int32_t TrackingText(const CString& cell, bool& overhead)
{
    const char* text = cell.GetString();
    overhead = std::strncmp(text, "O_", 2) == 0;
    if (overhead)
        text += 2;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole rest of the cell must be a number: "O_1234" gives 1234 with overhead set, while
    // "12a" and an empty cell give -1.
    if (end == text || *end != 0 || value < INT32_MIN || value > INT32_MAX)
        return -1;
    return int32_t(value);
}

// With current 6 and mask 3, operations 0 to 4 give 3, 2, 7, 5 and 4. The default clears the
// mask's bits and would also take larger values, so the caller lets only 0 to 4 through.
uint16_t NewSequence(uint16_t current, uint32_t operation, uint16_t mask)
{
    switch (operation) {
    case 0: return mask;
    case 1: return current & mask;
    case 2: return current | mask;
    case 3: return current ^ mask;
    default: return current & uint16_t(~mask);
    }
}

} // namespace

// Without an area the effect returns before it is marked done, so it is not used up.
int32_t CGameEffectClairvoyance::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    target->m_area->ShowClairvoyanceMap(target, RemainingTicks(*this), uint8_t(m_dWFlags & 0xFF));
    m_done = 1;
    return 1;
}

// Done after a single application: the remaining ticks are copied into each tracked object, which
// is why tracking does not depend on the effect staying on the creature.
int32_t CGameEffectTracking::ApplyEffect(CGameSprite* target)
{
    CGameArea* area = target->m_area;
    m_done = 1;
    if (area == nullptr)
        return 1;
    // Only the low word of param1 counts, read as a signed 16-bit number.
    const int32_t range = int16_t(m_effectAmount & 0xFFFF);
    const int32_t ticks = RemainingTicks(*this);
    const uint8_t* terrain = target->GetVisibleTerrainTable();
    CPtrList found;
    // With a list position the search starts from the creature's own entry; without one it goes by
    // the map point alone.
    const POSITION own = target->GetListPosition();
    if (own != nullptr)
        area->GetObjectsInRangeFrom(own, own, target->m_position, CAIObjectType::AnyObject, range, terrain, found, 0,
                                    0);
    else
        area->GetObjectsInRange(target->m_position, CAIObjectType::AnyObject, range, terrain, found, 0, 0);
    for (POSITION at = found.GetHeadPosition(); at != nullptr;) {
        // The lists carry object ids stored in the pointer slots, not pointers, so each entry must
        // be resolved before use and none is deleted.
        CGameObject* object = Shared(int32_t(reinterpret_cast<intptr_t>(found.GetNext(at))));
        if (object == nullptr || object->GetObjectType() != OBJECT_CREATURE)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        // A creature with any nonzero value in this stat is left out, and its earlier tracking
        // time stays as it was.
        if (creature->GetActiveStats().GetStat(kStatUntrackable) == 0)
            creature->m_nTrackingTime = ticks;
    }
    CPtrList back;
    // Spawn points are looked for in a second search, over the area's back objects.
    area->GetBackObjectsInRange(target->m_position, CAIObjectType::AnyObject, range, terrain, back, 0, 0, 0);
    for (POSITION at = back.GetHeadPosition(); at != nullptr;) {
        CGameObject* object = Shared(int32_t(reinterpret_cast<intptr_t>(back.GetNext(at))));
        if (object != nullptr && object->GetObjectType() == OBJECT_SPAWN_POINT)
            static_cast<CGameSpawning*>(object)->m_nTrackingCountdown = ticks;
    }

    // The text comes last, so a missing game or table entry drops only the message and leaves the
    // objects tracked.
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    bool overhead = false;
    const int32_t text = TrackingText(
        game->m_ruleTables.m_tabTRACKING.GetAt("STRREF", area->m_resourceName.GetResRef()), overhead);
    if (text == -1)
        return 1;
    const int32_t nameColor = int32_t(CreatureColors::GetColor(target->m_baseStats.m_colors[2]));
    if (overhead) {
        GamePostMessage(new CMessageDisplayTextRef(target->GetNameStrRef(), uint32_t(text), nameColor,
                                                   kTrackingTextColor, -1, 0, 2, 0, 1, target->m_id, target->m_id));
        return 1;
    }
    // The area's text is put in the CREATURE token before the fixed line is fetched; in the other
    // order a token read during the fetch would still hold its earlier value.
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt("CREATURE", GameFetchText(uint32_t(text)).GetString());
    GamePostMessage(new CMessageDisplayText(target->GetName(), GameFetchText(kTrackingText), nameColor,
                                            kTrackingTextColor, -1, target->m_id, target->m_id));
    return 1;
}

// Param1 holds two values: the operation in its low word and the mask in its high word. 0x00030002
// means operation 2 with mask 3, which turns sequence 4 into 7.
int32_t CGameEffectChangeStatic::ApplyEffect(CGameSprite* target)
{
    CGameArea* area = target->m_area;
    if (area == nullptr)
        return 1;
    m_done = 1;
    CPtrList found;
    // The search is centred on the effect's target point, not on the creature, with the low word
    // of the special value as a signed radius.
    area->GetObjectsInRange(m_target, CAIObjectType::AnyObject, int16_t(m_special & 0xFFFF),
                            target->GetVisibleTerrainTable(), found, 0, 0);
    // A full eight-character name has no terminator, so the ninth zero byte is needed for strlen.
    char prefix[9] = {};
    std::memcpy(prefix, m_res.GetResRef(), 8);
    const size_t prefixLength = std::strlen(prefix);
    const uint32_t operation = uint32_t(m_effectAmount) & 0xFFFF;
    const uint16_t mask = uint16_t(uint32_t(m_effectAmount) >> 16);
    for (POSITION at = found.GetHeadPosition(); at != nullptr;) {
        CGameObject* object = Shared(int32_t(reinterpret_cast<intptr_t>(found.GetNext(at))));
        if (object == nullptr || object->GetObjectType() != OBJECT_STATIC)
            continue;
        auto* still = static_cast<CGameStatic*>(object);
        char name[sizeof still->m_record.m_name + 1] = {};
        std::memcpy(name, still->m_record.m_name, sizeof still->m_record.m_name);
        // Case is ignored and only the prefix's length is compared, so "FIRE" matches "fire01". An
        // empty resource has length 0 and matches every static in range.
        if (strncasecmp(name, prefix, prefixLength) != 0)
            continue;
        // Here param2 is the factory id itself, with nothing added. If no projectile is made, the
        // sequence change below still goes ahead.
        if (CProjectile* projectile = CProjectile::CreateProjectile(uint16_t(m_dWFlags & 0xFFFF), target)) {
            // The other machines build their copy from the factory id, one
            // above the projectile's own type.
            const uint16_t announced = uint16_t(projectile->GetProjectileType() + 1);
            GamePostMessage(new CMessageFireProjectile(target->m_id, announced, still->m_id, still->m_position,
                                                       kStaticHitHeight));
            projectile->Fire(area, target->m_id, still->m_id, still->m_position, 0, 0);
        }
        // An operation above 4 leaves the sequence alone and shows only the projectile.
        if (operation <= 4) {
            const uint16_t current = still->m_record.m_sequence;
            const uint16_t next = NewSequence(current, operation, mask);
            // The record is not written here: the new sequence travels only in the message, and
            // none is sent when the value would stay the same.
            if (next != current)
                GamePostMessage(new CMessageStaticSequence(next, target->m_id, still->m_id));
        }
    }
    return 1;
}

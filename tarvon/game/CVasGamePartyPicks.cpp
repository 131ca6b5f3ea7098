// Party members that script specifiers name by a property, and whether a
// loaded area has extended nights.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"

namespace {

constexpr uint32_t kStateDead = 0x800;
constexpr uint16_t kAreaTypeExtendedNight = 0x40;
constexpr uint8_t kGenderMale = 1;

enum PickKind : int32_t {
    kLowestLevel = 1,
    kHighestLevel,
    kMostDamaged,
    kLeastDamaged,
    kStrongestMale,
    kHighestArmorClass,
    kLowestArmorClass,
};

bool IsFighterType(uint8_t nClass)
{
    return nClass == 2 || nClass == 6 || nClass == 12;
}

} // namespace

// Goes through the living members in portrait order and returns the id of the best match, or -1
// when the kind is unknown or nobody qualifies. Apart from the class rules for the level kinds, a
// tie keeps the earlier portrait.
int32_t CVasGame::PickPartyMember(int32_t nKind) const
{
    if (nKind < kLowestLevel || nKind > kLowestArmorClass)
        return -1;
    int32_t best = -1;
    int32_t bestValue = 0;
    bool bestFighter = false;
    // A member must beat the start value to be taken. kMostDamaged starts at 0, so a party without
    // a scratch gives -1.
    switch (nKind) {
    case kLowestLevel:
    case kLeastDamaged: bestValue = 0x7FFF; break;
    case kHighestArmorClass: bestValue = -20; break;
    case kLowestArmorClass: bestValue = 20; break;
    default: break;
    }
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot) {
        CGameObject* object = nullptr;
        const int32_t id = m_characterPortraits[slot];
        // ResolveCreature isn't const and can't be called from this const method, so the lookup
        // and the type check are repeated here.
        if (m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        const CEffectiveStats& stats = member->GetActiveStats();
        if ((stats.m_stateFlags & kStateDead) != 0)
            continue;
        const CAIObjectType& type = member->GetAIType();
        const int32_t level = stats.m_level1;
        const int32_t damage = int32_t(stats.m_maxHitPoints) - member->m_nHitPoints;
        bool take = false;
        switch (nKind) {
        case kLowestLevel:
            // At equal level a non-fighter replaces a fighter; kHighestLevel below turns this
            // round and prefers the fighter.
            take = level < bestValue || (level == bestValue && bestFighter && !IsFighterType(type.m_class));
            if (take)
                bestFighter = IsFighterType(type.m_class);
            break;
        case kHighestLevel:
            take = level > bestValue || (level == bestValue && !bestFighter && IsFighterType(type.m_class));
            if (take)
                bestFighter = IsFighterType(type.m_class);
            break;
        case kMostDamaged: take = damage > bestValue; break;
        case kLeastDamaged: take = damage < bestValue; break;
        case kStrongestMale: {
            if (type.m_gender != kGenderMale)
                break;
            const bool fighter = type.HasClass(2) || type.HasClass(6) || type.HasClass(12);
            // Strength is judged by level, and a fighter comes before the others. After a level 9
            // non-fighter, a level 3 fighter is still taken; from then on only a fighter above
            // level 3 can replace him.
            take = bestFighter ? fighter && level > bestValue : fighter || level > bestValue;
            if (take)
                bestFighter = bestFighter || fighter;
            break;
        }
        case kHighestArmorClass: take = stats.m_armorClass > bestValue; break;
        case kLowestArmorClass: take = stats.m_armorClass < bestValue; break;
        default: break;
        }
        if (take) {
            best = id;
            // Must hold the same quantity that the kind compares, or the next member would be
            // measured against the wrong number.
            bestValue = nKind == kMostDamaged || nKind == kLeastDamaged ? damage
                        : nKind == kHighestArmorClass || nKind == kLowestArmorClass ? stats.m_armorClass
                                                                                     : level;
        }
    }
    return best;
}

int32_t CVasGame::IsAnyAreaExtendedNight() const
{
    // Entries of m_gameAreas may be null and are passed over.
    for (const CGameArea* area : m_gameAreas)
        if (area != nullptr && (area->GetAreaTypeFlags() & kAreaTypeExtendedNight) != 0)
            return 1;
    return 0;
}

// The parts of the object specifier that read live objects.
#include "tarvon/script/CAIObjectType.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

uint8_t LookUp(int32_t id, CGameObject** object)
{
    *object = nullptr;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CGameObjectRegistry::kInvalid;
    return game->m_objectRegistry.GetShared(uint32_t(id), object);
}

CGameSprite* AsCreature(CGameObject* object)
{
    // The type number is what justifies the static_cast, so it must be checked first.
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
               ? static_cast<CGameSprite*>(object)
               : nullptr;
}

} // namespace

int32_t CAIObjectType::GetDualClasses(uint8_t* currentClass, uint8_t* formerClass) const
{
    *currentClass = m_class;
    *formerClass = m_class;
    CGameObject* object = nullptr;
    // Both outputs already hold the CLASS byte, so they are usable even when the lookup fails.
    const uint8_t result = LookUp(m_instance, &object);
    if (result != CGameObjectRegistry::kSuccess)
        return result;
    // Only a creature carries the class flag word.
    if (CGameSprite* creature = AsCreature(object))
        DualClassesFromFlags(m_class, creature->m_creatureFlags, currentClass, formerClass);
    return result;
}

bool CAIObjectType::HasClass(uint8_t baseClass) const
{
    uint8_t current = 0, former = 0;
    GetDualClasses(&current, &former);
    // Equal values mean there is no dual class or the object was not found; either way the CLASS
    // byte alone decides.
    if (current == m_class)
        return ClassIncludes(m_class, baseClass);
    CGameObject* object = nullptr;
    CGameSprite* creature = LookUp(m_instance, &object) == CGameObjectRegistry::kSuccess ? AsCreature(object) : nullptr;
    if (creature == nullptr)
        return false;
    const CEffectiveStats& stats = creature->GetActiveStats();
    const uint8_t currentLevel = stats.GetClassLevel(m_class, current);
    const uint8_t formerLevel = stats.GetClassLevel(m_class, former);
    // Example: class 7 with current class 1 and former class 2 counts as 2 at levels 5 and 4, but
    // not yet at 4 and 4. The current class always counts.
    return baseClass == current || (baseClass == former && currentLevel > formerLevel);
}

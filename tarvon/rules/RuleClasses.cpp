#include "tarvon/rules/RuleClasses.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

namespace RuleClasses {

bool IsBaseClass(uint8_t nClass)
{
    return (nClass >= 1 && nClass <= 6) || nClass == 11 || nClass == 12 || (nClass >= 19 && nClass <= 21);
}

bool IsMultiClass(uint8_t nClass)
{
    return (nClass >= 7 && nClass <= 10) || (nClass >= 13 && nClass <= 18);
}

int MultiClassComponents(uint8_t nClass, uint8_t* pComponents)
{
    return IsMultiClass(nClass) ? CRuleTables::GetComponentClasses(nClass, pComponents) : 0;
}

CGameSprite* FindCreature(int32_t nId)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(nId), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(object) : nullptr;
}

void CurrentTypeClasses(const CGameSprite& creature, uint8_t& nCurrent, uint8_t& nFormer)
{
    // The creature is at hand, so its flags are read directly rather than
    // through a registry look-up of the type's instance id, which only the
    // AI type is sure to carry.
    const uint8_t cls = creature.m_liveType.GetClass();
    nCurrent = nFormer = cls;
    CAIObjectType::DualClassesFromFlags(cls, creature.m_creatureFlags, &nCurrent, &nFormer);
}

} // namespace RuleClasses

/*
 * Carries out three orders on a static object; each Run finds its target through one shared lookup
 * and does nothing when that lookup yields null.
 */
#include "tarvon/messages/CMessageStatics.h"

#include "tarvon/area/CGameStatic.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

CGameStatic* TargetStatic(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The type test protects the cast below: an id that names some other kind of object counts as
    // not found.
    if (!game || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != OBJECT_STATIC)
        return nullptr;
    return static_cast<CGameStatic*>(object);
}

} // namespace

void CMessageStaticStart::Run()
{
    if (CGameStatic* animation = TargetStatic(m_targetId))
        animation->SetStopped(!m_bStart);
}

void CMessageStaticSequence::Run()
{
    if (CGameStatic* animation = TargetStatic(m_targetId))
        animation->SetSequence(m_sequence);
}

void CMessageStaticPalette::Run()
{
    if (CGameStatic* animation = TargetStatic(m_targetId))
        animation->SetPalette(m_palette);
}

// The animations attached to a creature by name: protection glows and the
// like, held by the creature's one visual effect (its cells follow the
// creature). A new attachment is announced to the other machines, which
// attach the same name to their copy.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"

void CGameSprite::AddVisualEffect(const CResRef& name)
{
    if (m_area == nullptr || !name.IsValid())
        return;
    // 1: already attached, only restarted; -1: nothing of the name.
    if (AddVisualCell(name) != 0)
        return;
    if (CVasGame::IsControlledHere(this))
        GamePostMessage(new CMessageAddVVCInternal(m_id, name));
}

void CGameSprite::RemoveVisualEffect(const CResRef& name, uint8_t kind)
{
    RemoveVisualCell(name, kind);
}

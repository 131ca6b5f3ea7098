// Turning a creature into a game-global one that travels between areas
// under its scripting name.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The list stores the object ids themselves, widened to pointer size; its elements must not be
// dereferenced.
void* IdElement(int32_t id)
{
    return reinterpret_cast<void*>(intptr_t(id));
}

// Null for an id that does not resolve or that belongs to something other than a creature.
CGameSprite* ResolveSprite(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || object == nullptr ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// The 8 bytes need no terminator, hence the bounded calls. Case is ignored, and two empty names do
// not match.
bool SamePortrait(const char (&a)[8], const char (&b)[8])
{
    return strnlen(a, 8) > 0 && strncasecmp(a, b, 8) == 0;
}

} // namespace

// The flag makes a second call return at once, so the list, the name and the message are handled
// only on the first.
void CGameSprite::MakeGlobal(int32_t flags)
{
    if (m_bGlobal)
        return;
    CVasGame* game = GameGetGame();
    m_bGlobal = 1;
    if (game == nullptr)
        return;
    if (!game->m_lstGlobals.Find(IdElement(m_id)))
        game->m_lstGlobals.AddTail(IdElement(m_id));

    // One global creature a scripting name: with bit 0 this one takes the
    // name from an earlier one, which leaves its area.
    const CString name(std::string(m_scriptName, strnlen(m_scriptName, 32)).c_str());
    // Looked up before the new entry is added, so that what is found belongs to an earlier
    // creature. Without bit 0 that one stays global.
    if (CVariable* earlier = game->m_namedCreatures.Find(name); earlier != nullptr && (flags & 1)) {
        if (CGameSprite* other = ResolveSprite(*game, earlier->m_intValue); other != nullptr && other != this) {
            other->m_bGlobal = 0;
            if (POSITION at = game->m_lstGlobals.Find(IdElement(other->m_id)))
                game->m_lstGlobals.RemoveAt(at);
            game->RemoveGlobalCreature(other->m_id);
            game->RemoveFamiliar(other->m_id);
            // Expired: its next update takes it out of its area.
            other->m_expiryTime = 0;
        }
    }
    CVariable entry = {};
    entry.SetName(name.GetString());
    entry.m_intValue = m_id;
    game->m_namedCreatures.Add(entry);

    AvoidLeadersPortraits();

    // In a session only the controlling machine announces the change; a copy elsewhere changes its
    // own state alone.
    if (!GameInSession() || CVasGame::IsControlledHere(this))
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageMakeGlobal(m_id, m_id), 0);
}

void CGameSprite::AvoidLeadersPortraits()
{
    // A living creature outside the party must not wear the leader's face.
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const int32_t leaderId = game->GetPartyLeaderId();
    CGameSprite* leader = leaderId != -1 ? ResolveSprite(*game, leaderId) : nullptr;
    // Party members, the dead and creatures flagged to keep their portrait are left as they are.
    if (!IsAlive() || (m_baseStats.m_flags & kFlagKeepPortrait) || game->GetPortraitSlot(m_id) != -1 ||
        leader == nullptr || g_engineIdentity.engineMode == 2)
        return;
    const std::pair<const char (*)[8], char (*)[8]> portraits[] = {
        {&leader->m_baseStats.m_portraitSmall, &m_baseStats.m_portraitSmall},
        {&leader->m_baseStats.m_portraitLarge, &m_baseStats.m_portraitLarge}};
    for (const auto& [theirs, own] : portraits) {
        // Small and large are compared separately, so one may be replaced while the other stays.
        if (!SamePortrait(*theirs, *own))
            continue;
        const CString row(std::string(*own, strnlen(*own, 8)).c_str());
        // The current portrait names the table row; it was copied out beforehand because the
        // replacement overwrites the same 8 bytes.
        CResRef(game->m_ruleTables.m_tabPortrait.GetAt("REPLACEMENT", row)).CopyTo(reinterpret_cast<uint8_t*>(*own));
    }
}

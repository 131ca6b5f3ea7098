// Saved party locations: where the party stood, kept in two lists that the
// game file carries.

#include "tarvon/game/CVasGame.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"

namespace {

// Resolves an id to a creature, or null when the id is -1, the lookup fails or the object is of
// another type. The tests run in this order because the object pointer may be read only after a
// successful lookup.
CGameSprite* Creature(CGameObjectRegistry& registry, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || registry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

// Rebuilds one of the two lists, the second when the argument is nonzero, freeing its old records
// first. Every member that resolves gives one record in portrait order, and the result is then
// posted as a message.
void CVasGame::SavePartyLocations(int32_t second)
{
    CPtrList& list = second ? m_lstSavedLocations2 : m_lstSavedLocations;
    while (!list.IsEmpty())
        delete static_cast<CSavedLocation*>(list.RemoveHead());
    CResRef referenceArea;
    CPoint referencePoint(0, 0);
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameSprite* creature = Creature(m_objectRegistry, m_characterPortraits[i]);
        if (creature == nullptr)
            continue;
        // A member standing nowhere is saved where the leader stands.
        if (creature->m_area == nullptr) {
            creature = Creature(m_objectRegistry, GetPartyLeaderId());
            if (creature == nullptr)
                continue;
        }
        // The first portrait's area and position become the reference for the whole party. If that
        // slot gives no area, the first later record with a valid area supplies it.
        if (i == 0 && creature->m_area) {
            referenceArea = creature->m_area->m_resourceName;
            referencePoint = creature->m_position;
        }
        auto* record = new CSavedLocation;
        if (creature->m_area)
            record->m_area = creature->m_area->m_resourceName;
        record->m_position = CPoint(uint16_t(creature->m_position.x), uint16_t(creature->m_position.y));
        if (!referenceArea.IsValid()) {
            referenceArea = record->m_area;
            referencePoint = creature->m_position;
        }
        // Keeps the party together in one area. With the reference at (100, 200) in area A, a
        // member at (50, 60) in area B is saved as A (100, 200), while one at (120, 210) in A
        // keeps its own point.
        if (record->m_area != referenceArea) {
            record->m_area = referenceArea;
            record->m_position = CPoint(uint16_t(referencePoint.x), uint16_t(referencePoint.y));
        }
        list.AddTail(record);
    }

    // The other machines keep the same list.
    const int32_t first = m_nCharacters > 0 ? m_characterPortraits[0] : -1;
    auto* message = new CMessageUpdateStoredPartyLocations(first, first);
    message->m_selector = second ? 1 : 0;
    // The message gets copies of the values, so the records stay owned by the list.
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const CSavedLocation*>(list.GetNext(at));
        CMessageUpdateStoredPartyLocations::CEntry entry{};
        record->m_area.CopyTo(entry.m_area);
        entry.m_x = int16_t(record->m_position.x);
        entry.m_y = int16_t(record->m_position.y);
        message->m_entries.push_back(entry);
    }
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

// Returns 1 if either list has a record with exactly this area name; the comparison is
// case-sensitive.
int32_t CVasGame::IsAreaInSavedLocations(const CString& name) const
{
    for (const CPtrList* list : {&m_lstSavedLocations, &m_lstSavedLocations2})
        for (POSITION at = list->GetHeadPosition(); at != nullptr;) {
            const auto* record = static_cast<const CSavedLocation*>(list->GetNext(at));
            if (strcmp(record->m_area.GetResRefStr().GetString(), name.GetString()) == 0)
                return 1;
        }
    return 0;
}

// Stores the place of the first member in m_characters that resolves and stands in an area. If
// there is none, the settings keep their previous location.
void CVasGame::UpdatePartyLocationInSettings()
{
    for (int32_t id : m_characters) {
        CGameSprite* creature = Creature(m_objectRegistry, id);
        if (creature == nullptr || creature->m_area == nullptr)
            continue;
        m_multiplayerSettings.SetPartyLocation(creature->m_area->m_resourceName.GetResRefStr(), creature->m_position.x,
                                               creature->m_position.y);
        return;
    }
}

// Sends the party back to the saved places. Returns -2 when the list is empty, 0 when the asking
// creature is a member, which keeps the list for a later call, and -1 otherwise, with the list
// emptied.
int32_t CVasGame::RestorePartyLocations(int32_t creatureId, int32_t second)
{
    CPtrList& list = second ? m_lstSavedLocations2 : m_lstSavedLocations;
    auto clear = [&list]() {
        while (!list.IsEmpty())
            delete static_cast<CSavedLocation*>(list.RemoveHead());
    };
    if (list.IsEmpty())
        return -2;
    if (m_nCharacters <= 0) {
        clear();
        return -1;
    }
    bool inParty = false;
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
        inParty = inParty || (creatureId != -1 && m_characterPortraits[i] == creatureId);
    // A member's own journey comes with the creature's area travel; until
    // then a member asking for it is left where it stands.
    if (inParty)
        return 0;

    // Everybody else goes: the n-th member takes the n-th record, the first
    // record once they run out.
    CMessageRouter* router = GameGetRouter();
    // In a session the area transition is requested once, with the record of the first member that
    // resolves.
    bool asked = false;
    POSITION next = list.GetHeadPosition();
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameObject* object = nullptr;
        const int32_t id = m_characterPortraits[i];
        if (id == -1 || m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        // With six members and four records, the fifth member takes record one again and the sixth
        // record two. A slot that doesn't resolve uses up no record, but a member skipped further
        // down has already used one.
        if (next == nullptr)
            next = list.GetHeadPosition();
        const auto* record = static_cast<const CSavedLocation*>(list.GetNext(next));
        if (!asked && GameInSession()) {
            asked = true;
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendAreaTransitionRequest(record->m_position, 8, record->m_area.GetResRefStr(), CString());
        }
        if (member->m_area == nullptr || id == creatureId || router == nullptr)
            continue;
        CAIAction move(110, record->m_position, member->m_nDirection, record->m_area.GetResRefStr(), CString());
        // Marks the action so that clearing the creature's queue keeps it, as in MovePartyToStart.
        move.m_flags |= 1;
        router->PostMessage(new CMessageAddAction(move, id, id), 0);
    }
    // Freed only after the loop, since the wrap-around can hand out any record again.
    clear();
    return -1;
}

// The party roster: who is in the party (join order and portrait order),
// who waits for a place, the kept creatures and familiars, the leader, the
// familiar pool, the party gold and the party-AI switch, and the party a
// session's other machine sends.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>

namespace {

constexpr uint8_t kEAPartyMember = 2;
constexpr uint8_t kEANeutral = 128;
constexpr int16_t kTriggerJoined = 4;
constexpr int16_t kTriggerLeft = 5;
constexpr uint8_t kStatusChosen = 1;
constexpr uint8_t kStatusInParty = 11;
constexpr uint8_t kStatusEmpty = 12;
// Marks an area count that isn't set yet: LowerPartyCount leaves it alone, and RaisePartyCount
// starts it at 1.
constexpr uint8_t kPartyCountUnset = 255;
constexpr uint8_t kVoiceNewLeader = 7;
constexpr uint32_t kFlagKeepDeathTime = 0x2;

// The pointer lists hold the ids as bare values, not as addresses. Going through uint32_t keeps a
// negative id from being sign-extended on a 64-bit build: -1 is stored as 0xFFFFFFFF, and
// ElementId turns it back into -1.
void* IdElement(int32_t id)
{
    return reinterpret_cast<void*>(uintptr_t(uint32_t(id)));
}

int32_t ElementId(void* element)
{
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(element)));
}

// Removes the first node holding the id; an emptied list gives its blocks
// back.
bool RemoveFirst(CPtrList& list, int32_t id)
{
    POSITION position = list.Find(IdElement(id));
    if (!position)
        return false;
    list.RemoveAt(position);
    if (list.IsEmpty())
        list.RemoveAll();
    return true;
}

int FindIndex(const CPtrArray& array, int32_t id)
{
    for (int i = 0; i < array.GetSize(); ++i)
        if (ElementId(array.GetAt(i)) == id)
            return i;
    return -1;
}

// Stops at zero, so the unsigned byte can't wrap from 0 to 255 and then be read as unset.
void LowerPartyCount(CGameArea* area)
{
    if (area && area->m_nPartyCount != 0 && area->m_nPartyCount != kPartyCountUnset)
        --area->m_nPartyCount;
}

// An unset count becomes 1, since adding one to 255 would wrap to 0 and lose the first member.
void RaisePartyCount(CGameArea* area)
{
    if (!area)
        return;
    area->m_nPartyCount = area->m_nPartyCount == kPartyCountUnset ? 1 : uint8_t(area->m_nPartyCount + 1);
}

void SetSessionSlot(CSessionSettings& settings, int slot, int32_t controller, uint8_t status, uint8_t ready)
{
    // The entries are written as they stand: the settings go out whole
    // once the party is rebuilt.
    settings.m_characterControllers[slot] = controller;
    settings.m_characterStatus[slot] = status;
    settings.m_characterReady[slot] = ready;
}

} // namespace

// Gives null for -1, for a failed lookup and for an object that isn't a creature, so the cast at
// the end holds. The exclusive flag picks the registry's exclusive or shared access;
// MoveGlobalsByResRef, which only reads the creature, asks for shared.
CGameSprite* CVasGame::ResolveCreature(int32_t id, bool exclusive)
{
    if (id == -1)
        return nullptr;
    CGameObject* object = nullptr;
    const uint8_t result = exclusive ? m_objectRegistry.GetExclusive(uint32_t(id), &object)
                                     : m_objectRegistry.GetShared(uint32_t(id), &object);
    if (result != CGameObjectRegistry::kSuccess || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

CGameSprite* GameResolveCreature(int32_t id, bool exclusive)
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->ResolveCreature(id, exclusive) : nullptr;
}

// Outside a session everything is controlled here. LetGo, TakeIn and ApplyPartyComposition use
// this to leave a message to the one machine that controls the creature.
bool CVasGame::IsControlledHere(const CGameObject* object)
{
    return !GameInSession() || uint32_t(object->m_controllerPlayer) == GameLocalPlayerId();
}

// Gives the creature a portrait slot and the first free character slot; the two orders are
// separate and may differ. Returns 0 for a creature that already has a portrait, for a party of
// six, and for an id that doesn't resolve.
int32_t CVasGame::AddCharacterToParty(int32_t id, int portraitSlot)
{
    if (GetPortraitSlot(id) != -1 || m_nCharacters > 5)
        return 0;
    // Joining ends the other memberships, so the id isn't both in the party and on the global,
    // familiar or kept list.
    RemoveGlobalCreature(id);
    RemoveFamiliar(id);
    RemoveFirst(m_lstGlobals, id);
    CGameSprite* creature = ResolveCreature(id, true);
    if (!creature)
        return 0;
    // A slot out of range, such as the -1 that ApplyPartyComposition passes, means the next
    // portrait: with three members that is slot 3. This relies on the portraits being packed from
    // 0 to m_nCharacters - 1.
    const int slot = portraitSlot >= 0 && portraitSlot < kPartySlots ? portraitSlot : m_nCharacters;
    m_characterPortraits[slot] = id;
    for (int32_t& character : m_characters)
        if (character == -1) {
            character = id;
            break;
        }
    creature->SetVoiceChannels();
    creature->m_interactionDialog = m_ruleTables.GetInteractionDialogFile(creature->m_scriptName);
    UpdatePortraitOnAllScreens(uint8_t(slot), 1);
    ++m_nCharacters;
    return 1;
}

// Takes out a party member or, failing that, a waiting one. wasWaiting may be null and tells the
// two cases apart; the return value is 1 for both, and 0 when the id is in neither place or
// doesn't resolve. A nonzero keep puts a leaving member on m_lstGlobals, so IsKeptInGameFile still
// holds for it; a waiting one isn't added there.
int32_t CVasGame::RemoveCharacterFromParty(int32_t id, int32_t* wasWaiting, int32_t keep)
{
    int32_t waiting = 0;
    const int slot = GetPortraitSlot(id);
    if (slot != -1) {
        if (wasWaiting)
            *wasWaiting = 0;
        // The character slot is only emptied, with no shift, so the other members keep their join
        // slots. The portraits below are closed up instead.
        for (int32_t& character : m_characters)
            if (character == id)
                character = -1;
        CGameSprite* creature = ResolveCreature(id, true);
        if (!creature)
            return 0;
        m_group.Remove(id);
        creature->m_statistics.StampLeaveTime();
        // Closes the gap to keep the portraits packed: taking slot 1 out of A, B, C, D gives A, C,
        // D and leaves slot 3 empty.
        for (int i = slot; i + 1 < kPartySlots; ++i)
            m_characterPortraits[i] = m_characterPortraits[i + 1];
        m_characterPortraits[kPartySlots - 1] = -1;
        if (keep)
            m_lstGlobals.AddHead(IdElement(id));
        --m_nCharacters;
        m_characterPortraits[m_nCharacters] = -1;
        UpdatePortraitOnAllScreens(uint8_t(m_nCharacters), 0);
        return 1;
    }
    const int index = FindIndex(m_characterOverflow, id);
    if (index != -1 && ResolveCreature(id, true)) {
        waiting = 1;
        m_characterOverflow.RemoveAt(index);
    }
    if (wasWaiting)
        *wasWaiting = waiting;
    return waiting;
}

int32_t CVasGame::SetCharacterSlot(int slot, int32_t id)
{
    // The slot comes from the session code and the menus.
    if (slot < 0 || slot >= kPartySlots || m_characters[slot] != -1)
        return 0;
    // Only the slot is filled here. The portraits and m_nCharacters follow when RebuildParty draws
    // them up from the slots.
    m_characters[slot] = id;
    return 1;
}

// Empties the slot and takes its creature out of both the party and its area. Returns 0 for a bad
// or empty slot, and when the creature doesn't resolve.
int32_t CVasGame::ClearCharacterSlot(int slot)
{
    if (slot < 0 || slot >= kPartySlots || m_characters[slot] == -1)
        return 0;
    const int32_t id = m_characters[slot];
    m_characters[slot] = -1;
    int32_t wasWaiting = 0;
    RemoveCharacterFromParty(id, &wasWaiting, 1);
    // The removal above was asked to keep the creature, which put its id on the kept list; here it
    // comes off again.
    RemoveFirst(m_lstGlobals, id);
    CGameSprite* creature = ResolveCreature(id, true);
    if (!creature)
        return 0;
    if (CGameArea* area = creature->m_area) {
        // The visibility and the party count are settled while the creature still has its area and
        // position; RemoveFromArea comes last.
        area->m_visibility.RemoveViewer(creature->m_position, id, area->m_visibleTerrainTable,
                                        uint8_t(creature->m_nVisibleDistance >> 5), creature->m_nViewerData, 1);
        LowerPartyCount(area);
        creature->RemoveFromArea();
    }
    // The script counts slots from 1, so slot 0 is passed as 1.
    const int number = slot + 1;
    const bool hosting = GameInSession() && GameIsHost();
    GameLuaCall("clearCharacterSlot", &number, 1, &hosting, 1);
    return 1;
}

// Empty slots hold -1, so FindCharacterSlot(-1) would return the first empty one. That id is
// answered here instead.
int32_t CVasGame::GetCharacterSlot(int32_t id) const
{
    return id == -1 ? -1 : FindCharacterSlot(id);
}

int32_t CVasGame::FindCharacterSlot(int32_t id) const
{
    for (int slot = 0; slot < kPartySlots; ++slot)
        if (m_characters[slot] == id)
            return slot;
    return -1;
}

// Draws the portraits and the count up anew from the character slots and drops the gaps: A, empty,
// B becomes A, B with m_nCharacters at 2. In a session a slot counts only while its status is
// kStatusChosen, and the host rewrites the session slots to match.
void CVasGame::RebuildParty()
{
    const bool session = GameInSession();
    const bool host = session && GameIsHost();
    m_nCharacters = 0;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const int32_t id = m_characters[slot];
        if (id == -1)
            continue;
        if (session && m_multiplayerSettings.GetCharacterStatus(slot) != kStatusChosen)
            continue;
        CGameSprite* creature = ResolveCreature(id, true);
        if (!creature)
            return;
        // m_nCharacters never exceeds slot, so packing in place doesn't overwrite an entry that is
        // still to be read. The same goes for the session status written below.
        m_characters[m_nCharacters] = id;
        m_characterPortraits[m_nCharacters] = id;
        if (host)
            SetSessionSlot(m_multiplayerSettings, m_nCharacters, m_multiplayerSettings.GetCharacterControllerId(slot),
                           kStatusInParty, 1);
        creature->m_statistics.StampJoinTime();
        UpdatePortraitOnAllScreens(uint8_t(m_nCharacters), 1);
        ++m_nCharacters;
    }
    for (int slot = m_nCharacters; slot < kPartySlots; ++slot) {
        m_characters[slot] = -1;
        m_characterPortraits[slot] = -1;
        if (host)
            SetSessionSlot(m_multiplayerSettings, slot, 0, kStatusEmpty, 0);
    }
    if (host)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendSessionSettings(CString());
}

// Puts the id in front and moves those before it back by one: A, B, C with C as leader becomes C,
// A, B. An id found in no slot is treated as if it stood in the last one, whose entry then drops
// out. The portrait order isn't touched.
void CVasGame::MakePartyLeader(int32_t id)
{
    if (m_characters[0] != id) {
        int slot = FindCharacterSlot(id);
        if (slot == -1)
            slot = kPartySlots - 1;
        for (int i = slot; i > 0; --i)
            m_characters[i] = m_characters[i - 1];
        m_characters[0] = id;
    }
    SetPartyLeaderId(id);
}

void CVasGame::SetPartyLeaderId(int32_t id)
{
    if (CGameSprite* creature = ResolveCreature(id, false))
        SetProtagonistTokens(creature);
    // Stored even when the creature doesn't resolve; in that case only the protagonist tokens stay
    // as they were.
    m_nPartyLeaderId = id;
}

// Changes the portrait order only; the join order in m_characters stays. Swapping with an empty
// slot is allowed: the lookup of -1 gives null, and the method returns 1 with the swap done but
// without the sound.
int32_t CVasGame::SwapPortraitSlots(int a, int b)
{
    // The indexes come from the menus.
    if (a < 0 || a >= kPartySlots || b < 0 || b >= kPartySlots)
        return 0;
    std::swap(m_characterPortraits[a], m_characterPortraits[b]);
    for (int slot : {a, b}) {
        CGameSprite* creature = ResolveCreature(m_characterPortraits[slot], true);
        if (!creature)
            return 1;
        creature->LoadVoiceStrings();
    }
    if (a == 0 || b == 0) {
        const int32_t first = m_characterPortraits[0];
        GamePostMessage(new CMessagePlaySound(kVoiceNewLeader, 1, 0, first, first));
    }
    return 1;
}

// Doesn't look for duplicates; ApplyPartyComposition checks with FindIndex before it calls this.
int32_t CVasGame::AddCharacterOverflow(int32_t id)
{
    m_characterOverflow.Add(IdElement(id));
    ++m_nCharacterOverflowCount;
    return 1;
}

// Refuses an id that has a portrait or is already a global creature or a familiar, so these adds
// list a creature in one place at most. AddFamiliar makes the same test, and AddCharacterToParty
// takes the id off both lists.
int32_t CVasGame::AddGlobalCreature(int32_t id)
{
    if (GetPortraitSlot(id) != -1 || m_lstGlobalCreatures.Find(IdElement(id)) || m_lstFamiliars.Find(IdElement(id)))
        return 0;
    m_lstGlobalCreatures.AddTail(IdElement(id));
    CGameSprite* creature = ResolveCreature(id, true);
    if (!creature)
        return 0;
    creature->SortMemorizedSpells();
    return 1;
}

int32_t CVasGame::AddFamiliar(int32_t id)
{
    if (GetPortraitSlot(id) != -1 || m_lstGlobalCreatures.Find(IdElement(id)) || m_lstFamiliars.Find(IdElement(id)))
        return 0;
    m_lstFamiliars.AddTail(IdElement(id));
    CGameSprite* creature = ResolveCreature(id, true);
    if (!creature)
        return 0;
    creature->SortMemorizedSpells();
    return 1;
}

bool CVasGame::IsKeptInGameFile(int32_t id) const
{
    return id != -1 && (GetPortraitSlot(id) != -1 || m_lstGlobals.Find(IdElement(id)) != nullptr);
}

int32_t CVasGame::RemoveGlobalCreature(int32_t id)
{
    return RemoveFirst(m_lstGlobalCreatures, id) ? 1 : 0;
}

int32_t CVasGame::RemoveFamiliar(int32_t id)
{
    return RemoveFirst(m_lstFamiliars, id) ? 1 : 0;
}

// Posts a move for each creature on the kept list with this resref, not just for the first. A
// point of (0, 0) means that none was given, and each creature then takes its own present
// coordinates along.
void CVasGame::MoveGlobalsByResRef(const CResRef& resRef, const CString& area, const CPoint& point, int32_t id)
{
    if (!resRef.IsValid() || area.IsEmpty())
        return;
    for (POSITION position = m_lstGlobals.GetHeadPosition(); position;) {
        const int32_t globalId = ElementId(m_lstGlobals.GetNext(position));
        CGameSprite* creature = ResolveCreature(globalId, false);
        if (!creature || creature->m_resRef != resRef)
            continue;
        const CPoint destination = point.x == 0 && point.y == 0 ? creature->m_position : point;
        GamePostMessage(new CMessageMoveGlobal(area, destination, globalId, id));
    }
}

// Draws a random name from the pool for this alignment and rank and uses the entry up, so it can't
// be drawn again. An empty pool falls back on the alignment's fixed name, which isn't used up. The
// result is blank for an alignment of 0 or out of range.
void CVasGame::PickFamiliarResRef(int32_t rank, uint8_t alignment, CResRef& out)
{
    out = "";
    if (alignment == 0)
        return;
    // Both halves of the byte count from 1: 0x11 gives 3 + 1 - 4 = 0, 0x23 gives 6 + 3 - 4 = 5 and
    // 0x33 gives 9 + 3 - 4 = 8. A high half of zero can wrap, as 0x01 does to 253, and is left to
    // the range check.
    const uint8_t index = uint8_t((alignment >> 4) * 3 + (alignment & 15) - 4);
    if (index >= kAlignmentCount)
        return;
    // Ranks up to 1 share index 0, ranks 2 to 8 map to 1 to 7, and higher ones use the last index.
    const uint8_t rankIndex = rank <= 1 ? 0 : rank <= 8 ? uint8_t(rank - 1) : kFamiliarRanks - 1;
    CPtrList& pool = m_familiarPool[index][rankIndex];
    if (pool.IsEmpty()) {
        out = m_familiarResRefs[index];
        return;
    }
    // Scales a 15-bit random number to the list, so k stays below the count: 5 entries and 32767
    // give 163835 >> 15 = 4. The product is taken in 64 bits so that it can't overflow.
    const int k = int((int64_t(pool.GetCount()) * (PellixRand() & 32767)) >> 15);
    POSITION position = pool.FindIndex(k);
    auto* name = static_cast<CResRef*>(pool.GetAt(position));
    pool.RemoveAt(position);
    // The name is copied out before its entry is deleted, and the message below is built from the
    // copy.
    out = *name;
    delete name;
    GamePostMessage(new CMessageFamiliarRemoveResRef(out, index, rankIndex, -1, -1));
}

// Here alignment and rank are pool indexes, as PickFamiliarResRef works them out, not the packed
// byte and the raw rank. Only the first match goes, so a name listed twice keeps one entry.
void CVasGame::RemoveFamiliarResRef(uint8_t alignment, uint8_t rank, const CResRef& name)
{
    if (alignment >= kAlignmentCount || rank >= kFamiliarRanks)
        return;
    CPtrList& pool = m_familiarPool[alignment][rank];
    for (POSITION position = pool.GetHeadPosition(); position;) {
        // GetNext moves position on, so the node is remembered first for RemoveAt.
        const POSITION current = position;
        auto* entry = static_cast<CResRef*>(pool.GetNext(position));
        if (*entry == name) {
            pool.RemoveAt(current);
            delete entry;
            return;
        }
    }
}

void CVasGame::AddPartyGold(int32_t amount)
{
    if (amount == 0)
        return;
    // In a session the change goes out as a message, and the total isn't touched here.
    if (GameInSession()) {
        GamePostMessage(new CMessagePartyGold(amount, 1, 0, -1, -1));
        return;
    }
    // Taking more than there is leaves 0: -300 against 200 gives 0. Otherwise the unsigned sum
    // wraps to the right total, so -50 against 200 gives 150. The 64-bit negation also covers the
    // lowest int32_t, which has no positive counterpart.
    if (amount < 0 && uint32_t(-int64_t(amount)) > m_nPartyGold)
        m_nPartyGold = 0;
    else
        m_nPartyGold += uint32_t(amount);
}

bool CVasGame::ToggleAI()
{
    m_bPartyAI = m_bPartyAI ? 0 : 1;
    GameLuaSetNumber("aiButtonToggle", m_bPartyAI);
    return m_bPartyAI != 0;
}

// Goes by the portraits, so creatures that only wait for a place don't get the trigger.
void CVasGame::SendTriggerToParty(int16_t triggerId, const CAIObjectType& cause)
{
    for (int32_t member : m_characterPortraits)
        if (member != -1)
            GamePostMessage(new CMessageSetTrigger(CAITrigger(triggerId, cause, 0), member, member));
}

// Called once the creature is off the party arrays, so the trigger reaches only those who remain.
// The type changes on whichever machine runs this, while the trigger and the dropped items are
// left to the one that controls the creature.
void CVasGame::LetGo(CGameSprite* creature)
{
    CAIObjectType type = creature->GetAIType();
    type.m_ea = kEANeutral;
    creature->SetAITypeAll(type);
    if (!IsControlledHere(creature))
        return;
    SendTriggerToParty(kTriggerLeft, creature->GetAIType());
    if (!creature->IsAlive()) {
        creature->DropAllItems(0, 0);
        if (creature->m_nFlagsWord & kFlagKeepDeathTime)
            creature->m_nDeathTime = m_worldTime.m_gameTime;
    }
}

// Called once the id has its place, so a new member gets the joined trigger too, while a waiting
// one has no portrait and doesn't.
void CVasGame::TakeIn(CGameSprite* creature)
{
    CAIObjectType type = creature->GetAIType();
    type.m_ea = kEAPartyMember;
    creature->SetAITypeAll(type);
    const CString join = m_ruleTables.GetJoinDialogFile(creature->m_scriptName);
    // The table's default means that it names no join dialog for this creature, and MULTIG takes
    // its place.
    creature->m_dialog = join == m_ruleTables.m_tabPDIALOG.GetDefault() ? CString("MULTIG") : join;
    if (IsControlledHere(creature))
        SendTriggerToParty(kTriggerJoined, creature->GetAIType());
}

// Turns the present party into the given one in three passes: waiting creatures that are gone,
// waiting creatures that are new, then the character slots one by one. Returns 0 at the first
// creature that can't be resolved, removed or added.
int32_t CVasGame::ApplyPartyComposition(const int32_t* characters, int waitingCount, const int32_t* waiting)
{
    const bool host = GameInSession() && GameIsHost();
    // A failure leaves the character slots as they were; the other changes
    // made so far stay.
    int32_t before[kPartySlots];
    std::copy(m_characters, m_characters + kPartySlots, before);
    auto fail = [&]() {
        std::copy(before, before + kPartySlots, m_characters);
        return 0;
    };
    auto received = [&](int32_t id) {
        for (int i = 0; i < waitingCount; ++i)
            if (waiting[i] == id)
                return true;
        return false;
    };
    // Waiting ones no longer waiting.
    for (int i = 0; i < m_characterOverflow.GetSize();) {
        const int32_t id = ElementId(m_characterOverflow.GetAt(i));
        if (received(id)) {
            ++i;
            continue;
        }
        // i isn't raised on this path: the removal closes up the array, so the next entry now
        // stands at i.
        CGameSprite* creature = ResolveCreature(id, true);
        int32_t wasWaiting = 0;
        if (!creature || !RemoveCharacterFromParty(id, &wasWaiting, 1))
            return fail();
        LetGo(creature);
    }
    for (int i = 0; i < waitingCount; ++i) {
        if (FindIndex(m_characterOverflow, waiting[i]) != -1)
            continue;
        CGameSprite* creature = ResolveCreature(waiting[i], true);
        if (!creature)
            return fail();
        AddCharacterOverflow(waiting[i]);
        TakeIn(creature);
    }
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const int32_t old = m_characters[slot];
        const int32_t now = characters[slot];
        if (old == now)
            continue;
        if (old != -1) {
            CGameSprite* creature = ResolveCreature(old, true);
            int32_t wasWaiting = 0;
            if (!creature || !RemoveCharacterFromParty(old, &wasWaiting, 1))
                return fail();
            // Only a creature that had a portrait is counted in its area; one that was merely
            // waiting must not lower the count.
            if (!wasWaiting) {
                if (IsControlledHere(creature))
                    GamePostMessage(new CMessageVisibilityMapMove(0, old, old));
                LowerPartyCount(creature->m_area);
            }
            LetGo(creature);
            if (host)
                SetSessionSlot(m_multiplayerSettings, slot, 0, kStatusEmpty, 0);
        }
        if (now != -1) {
            CGameSprite* creature = ResolveCreature(now, true);
            if (!creature || !AddCharacterToParty(now, -1))
                return fail();
            if (IsControlledHere(creature))
                GamePostMessage(new CMessageVisibilityMapMove(1, now, now));
            RaisePartyCount(creature->m_area);
            TakeIn(creature);
            if (host)
                SetSessionSlot(m_multiplayerSettings, slot, 0, kStatusInParty, 1);
        }
    }
    // AddCharacterToParty fills the first free slot, which may not be the given one: with an empty
    // party and C given for slot 1, C first lands in slot 0. This copy sets the given order.
    for (int slot = 0; slot < kPartySlots; ++slot)
        m_characters[slot] = characters[slot];
    if (host)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendPartyState();
    return 1;
}

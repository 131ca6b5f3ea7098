/*
 * Keeps one static table from which every id is resolved: an entry pairs a serial with an object
 * pointer, and an id carries the index and the serial it was given. Add chooses both, fills the
 * entry, stamps the id into the object and then registers it in the session. Delete only frees the
 * entry, while Replace, DeleteAll and the destructor also destroy objects. Since the table and
 * counters are static, all registry instances share them. Each change of an entry also renews the
 * draw order, because draw lists hold ids.
 */
#include "tarvon/game/CGameObjectRegistry.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>
#include <utility>
#include <vector>

// Every entry starts free, before any game object can be made.
CGameObjectRegistry::State::State()
    : capacity(kCapacity), highestIndex(kStartIndex), nextSerial(kStartSerial), freeIndex(-1), temporalCursor(0)
{
    for (int32_t index = 0; index <= kCapacity; ++index) {
        serials[index] = int16_t(kFreeSerial);
        objects[index] = FreeMark();
    }
}

CGameObjectRegistry::State CGameObjectRegistry::s_state;

void CGameObjectRegistry::ExchangeState(State& other)
{
    // Entry by entry: the table is too large for a temporary copy.
    for (int32_t index = 0; index <= kCapacity; ++index) {
        std::swap(s_state.serials[index], other.serials[index]);
        std::swap(s_state.objects[index], other.objects[index]);
    }
    std::swap(s_state.capacity, other.capacity);
    std::swap(s_state.highestIndex, other.highestIndex);
    std::swap(s_state.nextSerial, other.nextSerial);
    std::swap(s_state.freeIndex, other.freeIndex);
    std::swap(s_state.temporalCursor, other.temporalCursor);
    // Ids held by draw lists now resolve in the other table, so the lists must be looked at
    // afresh.
    DrawOrderRenew();
}

namespace {

constexpr const char* kTemporalSearchText =
    "In order to find this temporal ID, we had to search %i entries...  We found a temporal ID: %i";
constexpr const char* kCriticalUsageText =
    "CRITICAL OBJECT ID USAGE REACHED! We will start recycling the IDs of the worst offender object types.";
constexpr const char* kTableFullText = "Too many objects!  we will probably crash!";

bool IsShortLived(uint8_t type)
{
    return type == CGameObject::kTypeTemporal || type == CGameObject::kTypeNone;
}

} // namespace

// The pointer is dropped without deleting the object; a caller that means to destroy it must read
// it from the entry first.
void CGameObjectRegistry::FreeEntry(int32_t index)
{
    s_state.serials[index] = int16_t(kFreeSerial);
    s_state.objects[index] = FreeMark();
    DrawOrderRenew();
}

// An id that could have been given out is stale, any other is invalid. With the next serial at
// 2001, serial 2000 under an index up to the highest gives 2, while serial 2001 was not given yet
// and gives 3.
uint8_t CGameObjectRegistry::MissedLookup(uint32_t id)
{
    const uint32_t index = (id >> 16) & 0x7FFF;
    if (id == 0xFFFFFFFFu)
        return kInvalid;
    const uint32_t serial = id & 0xFFFF;
    if (index > uint32_t(s_state.highestIndex) || serial >= uint32_t(kSerialLimit) ||
        serial >= uint32_t(s_state.nextSerial))
        return kInvalid;
    return kStale;
}

CGameObject* CGameObjectRegistry::FreeMark()
{
    return reinterpret_cast<CGameObject*>(~uintptr_t(0));
}

// Only the counters are set here. The entries are freed by State's constructor and by the
// destructor's sweep.
CGameObjectRegistry::CGameObjectRegistry(CVasGame* game) : m_pGame(game)
{
    s_state.capacity = kCapacity;
    s_state.highestIndex = kStartIndex;
    s_state.nextSerial = kStartSerial;
    s_state.freeIndex = -1;
    s_state.temporalCursor = 0;
}

CGameObjectRegistry::~CGameObjectRegistry()
{
    DeleteObjectsFromTop();
}

// A non-zero force keeps a short-lived object out of the temporal slots. On failure nothing is
// entered or stamped, and the object remains the caller's.
uint8_t CGameObjectRegistry::Add(uint32_t* outId, CGameObject* object, int force)
{
    // Remembered before a serial is taken, so the critical-usage notice is logged only on the
    // crossing: 15000 before and 15001 after.
    const int32_t oldCount = s_state.nextSerial;
    const uint8_t type = object->GetObjectType();
    int32_t index = -1;
    int32_t serial = -1;

    if (oldCount > kRecycleMark && force == 0 && IsShortLived(type)) {
        if (s_state.temporalCursor >= kTemporalSlots)
            s_state.temporalCursor = 0;
        // One full round at most, starting where the last search ended.
        for (int32_t passed = 0; passed < kTemporalSlots; ++passed) {
            const int32_t slot = s_state.temporalCursor;
            if (!IsUsed(slot)) {
                if (passed > 0)
                    PellixLog(kTemporalSearchText, passed, slot);
                // Index and serial are both the slot, so slot 5 gets id 0x00050005 and the serial
                // counter is not used up.
                index = slot;
                serial = slot;
                // This may become 2000, one past the last slot; the check before the next search
                // wraps it to 0.
                s_state.temporalCursor = slot + 1;
                break;
            }
            s_state.temporalCursor = slot + 1 >= kTemporalSlots ? 0 : slot + 1;
        }
        // Every temporal slot busy: the ordinary path below takes it.
    }

    if (index < 0) {
        // The serial counter stops below the bit that marks a malformed id.
        const bool serialsLeft = s_state.nextSerial + 1 < kSerialLimit;
        // A single index is remembered, not a list. Its new serial differs from the old one, so
        // ids of the former object read as stale.
        if (serialsLeft && s_state.freeIndex != -1) {
            index = s_state.freeIndex;
            s_state.freeIndex = -1;
        } else if (serialsLeft && s_state.highestIndex + 1 < s_state.capacity) {
            // The highest index given is 0x7FFE, which leaves entry 0x7FFF free for the id -1 to
            // miss on. The first index given after a reset is 2001.
            index = ++s_state.highestIndex;
        } else {
            PellixLog(kTableFullText);
            *outId = 0xFFFFFFFFu;
            return kInvalid;
        }
        serial = s_state.nextSerial++;
    }

    if (oldCount <= kRecycleMark && s_state.nextSerial > kRecycleMark)
        PellixLog(kCriticalUsageText);

    // Index 2001 with serial 2000 gives 0x07D107D0.
    const uint32_t id = uint32_t(index) << 16 | uint32_t(serial);
    *outId = id;
    SetEntry(index, uint16_t(serial), object);
    StampId(object, id);
    if (m_pGame)
        m_pGame->m_sourceBudget.OnRegistered(object->m_lineage);
    RegisterInSession(id, object);
    return kSuccess;
}

// The type is read, changed and written back, so that only its instance part is replaced.
void CGameObjectRegistry::StampId(CGameObject* object, uint32_t id)
{
    CAIObjectType type = object->GetAIType();
    type.m_instance = int32_t(id);
    object->SetAIType(type, 0);
}

// Decides which player controls the new object: the player set in the game, else player 0 when
// registering as host, else the local player. Only the last case can announce anything, and
// objects being created from the network leave before it.
void CGameObjectRegistry::RegisterInSession(uint32_t id, CGameObject* object)
{
    if (!m_pGame || !GameInSession())
        return;
    CVasGame& game = *m_pGame;
    CRemoteObjectMap& map = game.m_remoteObjects;
    if (game.m_bRegisterAsPlayer) {
        map.AddLocal(uint32_t(game.m_nRegisterPlayerId), id);
        object->m_controllerPlayer = game.m_nRegisterPlayerId;
        object->m_controllerObjectId = int32_t(id);
        // The last serial the counter gave: 2000 when the next one is 2001.
        const uint32_t lowest = uint32_t(s_state.nextSerial - 1);
        if (lowest < game.m_nLowestRegisteredSerial)
            game.m_nLowestRegisteredSerial = lowest;
        return;
    }
    if (game.m_bRegisterAsHost) {
        map.AddLocal(0, id);
        object->m_controllerPlayer = 0;
        object->m_controllerObjectId = int32_t(id);
        return;
    }
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger && messenger->m_bCreatingFromNetwork)
        return;
    const uint32_t local = GameLocalPlayerId();
    map.AddLocal(local, id);
    object->m_controllerPlayer = int32_t(local);
    object->m_controllerObjectId = int32_t(id);
    // A container's contents travel with its announcement.
    if (object->GetObjectType() != CGameObject::kTypeContainer || !messenger)
        return;
    const auto* container = dynamic_cast<const CGameContainer*>(object);
    // If the cast fails, the announcement still goes out, with empty data.
    const std::vector<uint8_t> data = container ? container->MarshalObject() : std::vector<uint8_t>();
    messenger->SendObjectAdd(id, CGameObject::kTypeContainer, data.data(), uint32_t(data.size()));
}

uint8_t CGameObjectRegistry::Delete(uint32_t id)
{
    CGameObject* object = nullptr;
    const uint8_t result = GetShared(id, &object);
    if (result != kSuccess)
        return result;
    // A deletion carried out on order is not announced again.
    if (m_pGame && GameInSession()) {
        CGameMessenger* messenger = GameGetMessenger();
        if (messenger && !messenger->m_bDeletingOnOrder)
            messenger->SendObjectDelete(id);
    }
    const int32_t index = int32_t((id >> 16) & 0x7FFF);
    if (m_pGame)
        m_pGame->m_sourceBudget.OnUnregistered(object->m_lineage);
    FreeEntry(index);
    // Temporal slots are not remembered here, since Add finds them by searching for a free entry.
    // Up to the recycle mark, freed indices stay unused.
    if (index >= kStartIndex && s_state.nextSerial > kRecycleMark)
        s_state.freeIndex = index;
    if (m_pGame)
        m_pGame->m_remoteObjects.RemoveLocal(id);
    return kSuccess;
}

// The id stays valid and now finds the new object. The new object must not be the old one, which
// is destroyed before the entry is filled.
uint8_t CGameObjectRegistry::Replace(uint32_t id, CGameObject* object)
{
    CGameObject* old = nullptr;
    const uint8_t result = GetShared(id, &old);
    if (result != kSuccess)
        return result;
    // The old object goes first: its destructor may free its own id, and
    // the new object takes the entry after it.
    const CSpawnLineage oldLineage = old->m_lineage;
    const int32_t index = int32_t((id >> 16) & 0x7FFF);
    delete old;
    if (m_pGame) {
        // If the old destructor called Delete on its own id, the budget was already reduced there
        // and the entry no longer holds the serial. This check keeps the old lineage from being
        // taken off twice.
        if (int32_t(s_state.serials[index]) == int32_t(id & 0xFFFF))
            m_pGame->m_sourceBudget.OnUnregistered(oldLineage);
        m_pGame->m_sourceBudget.OnRegistered(object->m_lineage);
    }
    SetEntry(index, uint16_t(id & 0xFFFF), object);
    StampId(object, id);
    return kSuccess;
}

void CGameObjectRegistry::DeleteObjectsFromTop()
{
    for (int32_t index = s_state.highestIndex; index >= 0; --index) {
        if (!IsUsed(index))
            continue;
        CGameObject* object = s_state.objects[index];
        // Freed before the delete, so a destructor that looks up or deletes its own id gets a
        // failure instead of the half-destroyed object. No message is sent and no budget is
        // changed on this path.
        FreeEntry(index);
        delete object;
    }
}

void CGameObjectRegistry::DeleteAll()
{
    // Must come before the counters are reset, because the sweep starts at the highest index and
    // would otherwise miss objects above 2000.
    DeleteObjectsFromTop();
    if (m_pGame)
        m_pGame->m_sourceBudget.Reset();
    s_state.freeIndex = -1;
    s_state.nextSerial = kStartSerial;
    s_state.highestIndex = kStartIndex;
    s_state.temporalCursor = 0;
    ClearRemoteMap();
}

void CGameObjectRegistry::ClearRemoteMap()
{
    if (m_pGame)
        m_pGame->m_remoteObjects.Clear();
}

int32_t CGameObjectRegistry::FindIndexOfSerial(uint16_t serial) const
{
    // A linear search. The used check keeps 0xFFFF from matching free entries.
    for (int32_t index = s_state.highestIndex; index >= 0; --index)
        if (IsUsed(index) && uint16_t(s_state.serials[index]) == serial)
            return index;
    return -1;
}

/*
 * Maps (player, remote id) pairs to local objects and moves control of objects between players.
 * Entries hang in buckets picked by the upper half of the remote id. The take-over methods gather
 * objects and pass them to ChangeController, which enters the new pair, stamps the object and, on
 * the host, queues a record. MarshalChanges packs those records behind a list of areas and empties
 * both; UnmarshalChanges replays them through ChangeController on the receiving machine, using the
 * areas to translate ids of objects that machine numbered differently. Removals wait in a queue of
 * their own until MarshalRemovals drains it.
 */
#include "tarvon/game/CRemoteObjectMap.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"

#include <cstring>

namespace {

// Writes the low byte first, so 0x1234 goes out as 34 12 whatever the machine's byte order. The
// cursor is a reference, so the caller's position moves past the field.
void PutU16(uint8_t*& out, uint16_t value)
{
    *out++ = uint8_t(value);
    *out++ = uint8_t(value >> 8);
}

void PutU32(uint8_t*& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        *out++ = uint8_t(value >> (8 * i));
}

// Reads little-endian fields without passing the end of the payload.
class PayloadReader {
public:
    // The reads below do no checks of their own: a caller must have asked Has for the bytes first.
    PayloadReader(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}
    // Subtracting from the length, rather than adding to the offset, cannot wrap while the offset
    // stays within the payload, even for a huge count.
    bool Has(uint32_t bytes) const { return m_length - m_offset >= bytes; }
    uint8_t U8() { return m_data[m_offset++]; }
    uint16_t U16()
    {
        const uint16_t value = uint16_t(m_data[m_offset] | m_data[m_offset + 1] << 8);
        m_offset += 2;
        return value;
    }
    uint32_t U32()
    {
        uint32_t value = 0;
        // The cast comes before the shift because a plain byte promotes to int, where a shift by
        // 24 could reach the sign bit.
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(m_data[m_offset + uint32_t(i)]) << (8 * i);
        m_offset += 4;
        return value;
    }
    // Returns a pointer into the payload itself, not a copy, so it is good only as long as the
    // payload is.
    const uint8_t* Bytes(uint32_t count)
    {
        const uint8_t* bytes = m_data + m_offset;
        m_offset += count;
        return bytes;
    }
    uint32_t Remaining() const { return m_length - m_offset; }

private:
    const uint8_t* m_data;
    uint32_t m_length;
    uint32_t m_offset = 0;
};

// Gives null when the map has no game, which lets StampController turn back quietly.
CGameObjectRegistry* Registry(CVasGame* game)
{
    return game ? &game->m_objectRegistry : nullptr;
}

} // namespace

CRemoteObjectMap::CRemoteObjectMap(int buckets, CVasGame* game) : m_pGame(game)
{
    // At least one bucket is made, so a count of zero or less still gives a usable array.
    Grow(buckets > 0 ? buckets : 1);
}

CRemoteObjectMap::~CRemoteObjectMap()
{
    // The entries must go before the array, since the bucket heads are the only way to reach them.
    Clear();
    delete[] m_buckets;
}

// A bucket number depends on the id alone and not on the bucket count, so whole chains move over
// by their head pointers and nothing is rehashed. On the first call the old array is null and
// empty, and deleting it does nothing.
void CRemoteObjectMap::Grow(int buckets)
{
    auto** grown = new Entry*[size_t(buckets)];
    for (int i = 0; i < buckets; ++i)
        grown[i] = i < m_nBuckets ? m_buckets[i] : nullptr;
    delete[] m_buckets;
    m_buckets = grown;
    m_nBuckets = buckets;
}

// Leaves the output untouched when the pair is unknown. A bucket past the end of the array means
// no id of that range was ever entered.
int CRemoteObjectMap::Find(uint32_t playerId, uint32_t remoteId, uint32_t* outLocalId) const
{
    const int bucket = BucketOf(remoteId);
    if (bucket >= m_nBuckets)
        return 0;
    for (const Entry* entry = m_buckets[bucket]; entry; entry = entry->next)
        if (entry->playerId == playerId && entry->remoteId == remoteId) {
            *outLocalId = entry->localId;
            return 1;
        }
    return 0;
}

// A pair already held keeps its old local id, and the object is not stamped even with stamp 1;
// ChangeController handles that case itself.
int CRemoteObjectMap::Add(uint32_t playerId, uint32_t remoteId, uint32_t localId, int stamp)
{
    const int bucket = BucketOf(remoteId);
    // The array grows to just fit. Remote id 0x00030012 falls in bucket 3, so a map with one
    // bucket grows to four.
    if (bucket >= m_nBuckets)
        Grow(bucket + 1);
    uint32_t known = 0;
    if (Find(playerId, remoteId, &known))
        return 0;
    m_buckets[bucket] = new Entry{playerId, remoteId, localId, m_buckets[bucket]};
    ++m_nEntries;
    if (stamp == 1)
        StampController(localId, playerId, remoteId);
    return 1;
}

// Writes the controller pair into the object, whatever its type; the steps after the type test are
// for creatures, and the cast relies on that test.
void CRemoteObjectMap::StampController(uint32_t localId, uint32_t playerId, uint32_t remoteId)
{
    CGameObjectRegistry* registry = Registry(m_pGame);
    CGameObject* object = nullptr;
    if (!registry || registry->GetExclusive(localId, &object) != CGameObjectRegistry::kSuccess)
        return;
    object->m_controllerPlayer = int32_t(playerId);
    object->m_controllerObjectId = int32_t(remoteId);
    if (object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    creature->m_syncState.Reset(1);
    // The update is posted when there is no session or when the new controller is this machine's
    // player, not when another player takes the creature.
    if (!GameInSession() || GameLocalPlayerId() == playerId) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageSpriteUpdate(creature->m_id), 0);
    }
    // The magically created weapon stays only while the effect that made it
    // does.
    if (creature->m_items[CGameSprite::kSlotMagicWeapon]
        && !creature->m_equipedEffectList.HasEffect(CGameSprite::kOpcodeCreateWeapon, 0)
        && !creature->m_timedEffectList.HasEffect(CGameSprite::kOpcodeCreateWeapon, 0))
        creature->RemoveItemFromSlot(CGameSprite::kSlotMagicWeapon, 0);
    creature->SetInDialog(0, 1);
}

// Enters an object whose id is the same on both sides. Stamp 0 leaves the object's own controller
// pair alone. If the player is the host itself, the second Add finds the pair and changes nothing.
void CRemoteObjectMap::AddLocal(uint32_t playerId, uint32_t localId)
{
    Add(playerId, localId, localId, 0);
    if (GameIsHost())
        Add(GameLocalPlayerId(), localId, localId, 0);
}

// Buckets follow the remote id, so a local id may sit in any of them and they must all be walked.
// The walk goes on after a match because one object can be entered under several pairs.
void CRemoteObjectMap::RemoveLocal(uint32_t localId)
{
    if (m_nEntries == 0)
        return;
    for (int bucket = 0; bucket < m_nBuckets; ++bucket) {
        // Holding the address of the link lets the head and later entries be unlinked the same
        // way. After a removal it stays put, as it already points at the next entry.
        Entry** link = &m_buckets[bucket];
        while (*link) {
            if ((*link)->localId == localId) {
                Entry* gone = *link;
                *link = gone->next;
                delete gone;
                --m_nEntries;
            } else {
                link = &(*link)->next;
            }
        }
    }
}

// Finds the object by its old pair, then enters and stamps the new one; the old entry stays in the
// map. An unknown old pair returns 0 and queues nothing, but 0 also comes back when the new pair
// was already held, and then the host still queues the change.
int CRemoteObjectMap::ChangeController(uint32_t oldPlayer, uint32_t oldRemoteId, uint32_t newPlayer,
                                       uint32_t newRemoteId, uint8_t toLocal)
{
    uint32_t localId = 0;
    if (!Find(oldPlayer, oldRemoteId, &localId))
        return 0;
    // With toLocal 1 the machine running this takes the object itself, under its own player id and
    // its own local id, and the new pair passed in is not used here.
    const uint32_t player = toLocal == 1 ? GameLocalPlayerId() : newPlayer;
    const uint32_t remoteId = toLocal == 1 ? localId : newRemoteId;
    const int result = Add(player, remoteId, localId, 1);
    // The host enters each of its objects under its own player as well, so
    // the new pair may be held already: the object still takes it.
    uint32_t held = 0;
    // Stamps only if the held pair leads to this same object; a pair that belongs to another
    // object leaves this one unstamped.
    if (result == 0 && Find(player, remoteId, &held) && held == localId)
        StampController(localId, player, remoteId);
    if (GameIsHost()) {
        // The record keeps the arguments as given, not the resolved player and id, because each
        // receiver must work out toLocal for itself.
        auto* change = new Change{oldPlayer, oldRemoteId, newPlayer, newRemoteId, toLocal, nullptr};
        if (m_pChangeTail)
            m_pChangeTail->next = change;
        else
            m_pChangeHead = change;
        m_pChangeTail = change;
        ++m_nChanges;
    }
    return result;
}

// Only records the removal for sending; the entries in the map are left to RemoveLocal.
void CRemoteObjectMap::QueueRemoval(uint32_t playerId, uint32_t remoteId)
{
    if (!GameIsHost())
        return;
    auto* removal = new Removal{playerId, remoteId, nullptr};
    if (m_pRemovalTail)
        m_pRemovalTail->next = removal;
    else
        m_pRemovalHead = removal;
    m_pRemovalTail = removal;
    ++m_nRemovals;
}

// Area entries alone are not sent: with no change queued this returns 0 and keeps them for later.
int CRemoteObjectMap::MarshalChanges(uint8_t** out, uint32_t* outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (m_nChanges == 0)
        return 0;
    // The 4 covers the two 16-bit counts, and the 7 per area covers the name length byte, the
    // controller and the first serial. One area with a six-letter name and two changes take 4 + 34
    // + 13 = 51 bytes.
    uint32_t length = 4 + kChangeRecordSize * uint32_t(m_nChanges);
    CString names[kMaxAreas];
    for (int i = 0; i < m_nAreas; ++i) {
        m_areaNames[i].CopyToString(names[i]);
        length += uint32_t(names[i].GetLength()) + 7;
    }
    auto* payload = new uint8_t[length];
    uint8_t* cursor = payload;
    PutU16(cursor, uint16_t(m_nAreas));
    for (int i = 0; i < m_nAreas; ++i) {
        const uint8_t nameLength = uint8_t(names[i].GetLength());
        *cursor++ = nameLength;
        // The name goes out without a terminator; the length byte before it marks its end.
        memcpy(cursor, names[i].GetString(), nameLength);
        cursor += nameLength;
        PutU32(cursor, m_areaControllers[i]);
        PutU16(cursor, m_areaFirstSerials[i]);
    }
    PutU16(cursor, uint16_t(m_nChanges));
    // Oldest first, since a later record may name a pair that an earlier one created, as
    // TakeOverAfterLoad does for party characters.
    for (const Change* change = m_pChangeHead; change; change = change->next) {
        PutU32(cursor, change->oldPlayer);
        PutU32(cursor, change->oldRemoteId);
        PutU32(cursor, change->newPlayer);
        PutU32(cursor, change->newRemoteId);
        *cursor++ = change->toLocal;
    }
    ClearChanges();
    m_nAreas = 0;
    *out = payload;
    *outLength = length;
    return 1;
}

int CRemoteObjectMap::MarshalRemovals(uint8_t** out, uint32_t* outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (m_nRemovals == 0)
        return 0;
    const uint32_t length = 2 + kRemovalRecordSize * uint32_t(m_nRemovals);
    auto* payload = new uint8_t[length];
    uint8_t* cursor = payload;
    PutU16(cursor, uint16_t(m_nRemovals));
    for (const Removal* removal = m_pRemovalHead; removal; removal = removal->next) {
        PutU32(cursor, removal->playerId);
        PutU32(cursor, removal->remoteId);
    }
    ClearRemovals();
    *out = payload;
    *outLength = length;
    return 1;
}

// Parses the areas, then replays each change. A change whose old player controls a listed area is
// first translated to the pair the matching local object carries; otherwise the pair is used as
// sent.
int CRemoteObjectMap::UnmarshalChanges(const uint8_t* payload, uint32_t length)
{
    struct AreaEntry {
        CString name;
        uint32_t controller;
        uint16_t firstSerial;
    };
    AreaEntry areas[kMaxAreas];

    // The whole payload is checked before anything changes.
    PayloadReader reader(payload, payload ? length : 0);
    if (!reader.Has(2)) {
        PellixLog("Object control changes refused: %u bytes hold no area count", length);
        return 0;
    }
    const uint16_t areaCount = reader.U16();
    if (areaCount > kMaxAreas) {
        PellixLog("Object control changes refused: %u areas, at most %d", areaCount, kMaxAreas);
        return 0;
    }
    for (int i = 0; i < areaCount; ++i) {
        if (!reader.Has(1)) {
            PellixLog("Object control changes refused: area %d is cut off", i);
            return 0;
        }
        const uint8_t nameLength = reader.U8();
        // The 6 is the controller and first serial that follow the name, so one check covers the
        // rest of the area entry.
        if (nameLength > kMaxAreaNameLength || !reader.Has(uint32_t(nameLength) + 6)) {
            PellixLog("Object control changes refused: area %d has a bad name length %u", i, nameLength);
            return 0;
        }
        const uint8_t* name = reader.Bytes(nameLength);
        // Zero-filled and one byte longer than the longest name, so the copied text is terminated.
        char text[kMaxAreaNameLength + 1] = {};
        memcpy(text, name, nameLength);
        areas[i].name = text;
        areas[i].controller = reader.U32();
        areas[i].firstSerial = reader.U16();
    }
    if (!reader.Has(2)) {
        PellixLog("Object control changes refused: no change count");
        return 0;
    }
    const uint16_t changeCount = reader.U16();
    // The size must match exactly, so spare bytes are refused as well as missing ones: three
    // changes need 51 bytes. This also makes the unchecked reads in the loop below fit.
    if (reader.Remaining() != uint32_t(changeCount) * kChangeRecordSize) {
        PellixLog("Object control changes refused: %u changes do not fill %u bytes", changeCount,
                  reader.Remaining());
        return 0;
    }

    for (int c = 0; c < changeCount; ++c) {
        uint32_t oldPlayer = reader.U32();
        uint32_t oldRemoteId = reader.U32();
        const uint32_t newPlayer = reader.U32();
        const uint32_t newRemoteId = reader.U32();
        const uint8_t toLocal = reader.U8();
        const uint32_t changedPlayer = oldPlayer;
        for (int a = 0; a < areaCount && m_pGame; ++a) {
            if (areas[a].controller != changedPlayer)
                continue;
            CGameArea* area = m_pGame->GetLoadedArea(areas[a].name);
            // Loads the area if it is not here yet, as its objects must exist before a serial can
            // be matched.
            if (!area)
                area = m_pGame->LoadArea(areas[a].name, 255, 0, 0);
            if (!area)
                continue;
            // Object serials are matched by their distance from the area's first serial on each
            // machine. If the sender's area began at 100 and this one at 40, old id 0x00050069 has
            // serial 105 and becomes 45. The cast to 16 bits drops the index half of the id.
            const uint16_t serial = uint16_t(oldRemoteId - areas[a].firstSerial + uint32_t(area->m_nFirstSerial));
            CGameObjectRegistry& registry = m_pGame->m_objectRegistry;
            const int32_t index = registry.FindIndexOfSerial(serial);
            CGameObject* object = nullptr;
            if (index < 0
                || registry.GetExclusive(uint32_t(index) << 16 | serial, &object) != CGameObjectRegistry::kSuccess)
                continue;
            // This machine's map knows the object by the pair stamped on it, so that pair replaces
            // the sender's for the lookup in ChangeController.
            oldPlayer = uint32_t(object->m_controllerPlayer);
            oldRemoteId = uint32_t(object->m_controllerObjectId);
            break;
        }
        ChangeController(oldPlayer, oldRemoteId, newPlayer, newRemoteId, toLocal);
    }
    return 1;
}

// Marshalling has already emptied the queue and the area list, so what is sent here does not go
// out again with the next payload.
void CRemoteObjectMap::SendPendingChanges()
{
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    if (!MarshalChanges(&payload, &length))
        return;
    if (CNetwork* network = GameGetNetwork())
        network->SendPacket(0, 'O', 'C', payload, length);
    delete[] payload;
}

// On return there is a free slot, which AddAreaObjects relies on when it writes at m_nAreas.
// Pending changes may need the listed areas for translation, so both are sent together before the
// list starts over.
void CRemoteObjectMap::MakeRoomForArea()
{
    if (m_nAreas < kMaxAreas)
        return;
    if (m_nChanges > 0)
        SendPendingChanges();
    else
        m_nAreas = 0; // entries with no change to translate
}

// Records the area for translation, then moves objects from its first serial up to the registry's
// next one to the host, if they still have the area's controller.
int CRemoteObjectMap::AddAreaObjects(CGameArea* area)
{
    if (!GameIsHost() || !area || !m_pGame)
        return 0;
    MakeRoomForArea();
    const uint32_t areaPlayer = uint32_t(area->m_controllerPlayer);
    m_areaNames[m_nAreas] = area->m_resourceName;
    m_areaControllers[m_nAreas] = areaPlayer;
    m_areaFirstSerials[m_nAreas] = uint16_t(area->m_nFirstSerial);
    ++m_nAreas;

    CGameObjectRegistry& registry = m_pGame->m_objectRegistry;
    const uint32_t local = GameLocalPlayerId();
    for (int32_t serial = area->m_nFirstSerial; serial < registry.GetNextSerial(); ++serial) {
        const int32_t index = registry.FindIndexOfSerial(uint16_t(serial));
        // An object id is the registry index in the upper half and the serial in the lower: index
        // 3 and serial 18 give 0x00030012.
        const uint32_t id = uint32_t(index) << 16 | uint32_t(serial);
        CGameObject* object = nullptr;
        if (index < 0 || registry.GetExclusive(id, &object) != CGameObjectRegistry::kSuccess)
            return 0;
        if (uint32_t(object->m_controllerPlayer) != areaPlayer)
            continue;
        const uint8_t type = object->GetObjectType();
        if (type == CGameObject::kTypeCreature)
            static_cast<CGameSprite*>(object)->m_bControlChange = 1;
        // Markers and objects of list type 2 are handed to each machine itself; the others go to
        // the host's player under the host's id.
        const uint8_t toLocal = type == CGameObject::kTypeMarker || object->GetListType() == 2 ? 1 : 0;
        ChangeController(areaPlayer, uint32_t(object->m_controllerObjectId), local, id, toLocal);
    }
    return 1;
}

// Moves what a player controls to the host, with the host's local id as the new remote id.
void CRemoteObjectMap::TakeOverPlayer(uint32_t playerId)
{
    if (!GameIsHost() || !m_pGame)
        return;
    const uint32_t local = GameLocalPlayerId();
    // Changing control adds entries, so the player's entries are gathered
    // first.
    CPtrList localIds{10};
    for (int bucket = 0; bucket < m_nBuckets; ++bucket)
        for (const Entry* entry = m_buckets[bucket]; entry; entry = entry->next)
            if (entry->playerId == playerId)
                localIds.AddTail(reinterpret_cast<void*>(uintptr_t(entry->localId)));
    for (POSITION position = localIds.GetHeadPosition(); position;) {
        const auto localId = uint32_t(reinterpret_cast<uintptr_t>(localIds.GetNext(position)));
        CGameObject* object = nullptr;
        // The list holds bare ids and not objects, so each is looked up again and one that no
        // longer resolves is passed over.
        if (m_pGame->m_objectRegistry.GetExclusive(localId, &object) != CGameObjectRegistry::kSuccess)
            continue;
        // An entry outlives a change of control, so being listed under the player does not prove
        // the player still controls the object. This also skips an object gathered twice once its
        // first change has gone through.
        if (uint32_t(object->m_controllerPlayer) != playerId)
            continue;
        ChangeController(playerId, uint32_t(object->m_controllerObjectId), local, localId, 0);
    }
}

// Works in two passes whose order matters: objects under player id 0 first go to the host, then
// party characters the host now holds are passed to the players the settings name.
void CRemoteObjectMap::TakeOverAfterLoad()
{
    if (!GameIsHost() || !m_pGame)
        return;
    const uint32_t local = GameLocalPlayerId();
    CPtrList localIds{10};
    for (int bucket = 0; bucket < m_nBuckets; ++bucket)
        for (const Entry* entry = m_buckets[bucket]; entry; entry = entry->next)
            if (entry->playerId == 0)
                localIds.AddTail(reinterpret_cast<void*>(uintptr_t(entry->localId)));
    CGameObjectRegistry& registry = m_pGame->m_objectRegistry;
    for (POSITION position = localIds.GetHeadPosition(); position;) {
        const auto localId = uint32_t(reinterpret_cast<uintptr_t>(localIds.GetNext(position)));
        CGameObject* object = nullptr;
        if (registry.GetExclusive(localId, &object) != CGameObjectRegistry::kSuccess
            || object->m_controllerPlayer != 0)
            continue;
        const uint8_t toLocal = object->GetListType() == 2 ? 1 : 0;
        ChangeController(0, uint32_t(object->m_controllerObjectId), local, localId, toLocal);
        if (object->GetObjectType() == CGameObject::kTypeCreature)
            static_cast<CGameSprite*>(object)->m_bControlChange = 1;
    }

    CNetwork* network = GameGetNetwork();
    for (int slot = 0; slot < m_pGame->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = m_pGame->m_characters[slot];
        CGameObject* object = nullptr;
        if (registry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || uint32_t(object->m_controllerPlayer) != local)
            continue;
        const int32_t controller = m_pGame->m_multiplayerSettings.GetCharacterControllerId(slot);
        // A controller that has no player slot, or a game with no network, falls back to the id
        // from the settings as it stands.
        const int playerSlot = network ? network->FindPlayerSlot(uint32_t(controller), false) : -1;
        const uint32_t player = network && playerSlot >= 0 ? network->GetPlayerID(playerSlot) : uint32_t(controller);
        const uint32_t remoteId = uint32_t(object->m_controllerObjectId);
        // The remote id stays the same and only the player changes, so the character is known
        // under its new player by the id the host gave it.
        ChangeController(local, remoteId, player, remoteId, 0);
        // Clears the mark the first pass set unless the character stays with the host.
        if (object->GetObjectType() == CGameObject::kTypeCreature)
            static_cast<CGameSprite*>(object)->m_bControlChange = player == local ? 1 : 0;
    }
}

void CRemoteObjectMap::ClearChanges()
{
    while (m_pChangeHead) {
        Change* next = m_pChangeHead->next;
        delete m_pChangeHead;
        m_pChangeHead = next;
    }
    // A tail left pointing at a deleted record would make the next ChangeController link onto
    // freed memory.
    m_pChangeTail = nullptr;
    m_nChanges = 0;
}

void CRemoteObjectMap::ClearRemovals()
{
    while (m_pRemovalHead) {
        Removal* next = m_pRemovalHead->next;
        delete m_pRemovalHead;
        m_pRemovalHead = next;
    }
    // QueueRemoval tests the tail to tell an empty queue, so it must be null again here.
    m_pRemovalTail = nullptr;
    m_nRemovals = 0;
}

// Keeps the bucket array, so the map can be filled again afterwards; the destructor frees the
// array.
void CRemoteObjectMap::Clear()
{
    for (int bucket = 0; bucket < m_nBuckets; ++bucket) {
        while (m_buckets[bucket]) {
            Entry* next = m_buckets[bucket]->next;
            delete m_buckets[bucket];
            m_buckets[bucket] = next;
        }
    }
    m_nEntries = 0;
    ClearChanges();
    ClearRemovals();
    // Area entries serve only to translate queued changes, so they go when the queue does.
    m_nAreas = 0;
}

#pragma once
// The multiplayer remote-id map: every machine gives its objects its own
// ids, and the map translates a (player id, that player's object id) pair
// into the local object id. The host also queues changes of control and
// removals here and sends them to the others as the 'O','C' and 'O','D'
// payloads.

#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameArea;
class CVasGame;

class CRemoteObjectMap {
public:
    static constexpr int kMaxAreas = 6;
    static constexpr uint32_t kChangeRecordSize = 17;
    static constexpr uint32_t kRemovalRecordSize = 8;
    // Area names on the wire are resource names.
    static constexpr int kMaxAreaNameLength = 8;

    explicit CRemoteObjectMap(int buckets, CVasGame* game = nullptr);
    ~CRemoteObjectMap();
    CRemoteObjectMap(const CRemoteObjectMap&) = delete;
    CRemoteObjectMap& operator=(const CRemoteObjectMap&) = delete;

    // 1 with the local id of the pair, else 0.
    int Find(uint32_t playerId, uint32_t remoteId, uint32_t* outLocalId) const;
    // 1 when the pair was entered, 0 when the map already holds it. With
    // stamp 1 the local object takes the pair as its controller pair.
    int Add(uint32_t playerId, uint32_t remoteId, uint32_t localId, int stamp);
    void AddLocal(uint32_t playerId, uint32_t localId);
    void RemoveLocal(uint32_t localId);
    int ChangeController(uint32_t oldPlayer, uint32_t oldRemoteId, uint32_t newPlayer, uint32_t newRemoteId,
                         uint8_t toLocal);
    void QueueRemoval(uint32_t playerId, uint32_t remoteId);

    // The payloads, in a new buffer the caller deletes with delete[]; 0 and
    // nothing built when there is nothing to send.
    int MarshalChanges(uint8_t** out, uint32_t* outLength);
    int MarshalRemovals(uint8_t** out, uint32_t* outLength);
    // Applies an 'O','C' payload from the host; a payload whose counts or
    // lengths do not fit its size is logged and dropped whole. 1 when taken.
    int UnmarshalChanges(const uint8_t* payload, uint32_t length);

    // Host-side take-overs; clients do nothing.
    int AddAreaObjects(CGameArea* area);
    void TakeOverPlayer(uint32_t playerId);
    void TakeOverAfterLoad();

    // Frees every entry and both queues; no area entries remain.
    void Clear();

    int GetBucketCount() const { return m_nBuckets; }
    int GetChangeCount() const { return m_nChanges; }
    int GetRemovalCount() const { return m_nRemovals; }
    int GetAreaCount() const { return m_nAreas; }
    void SetGame(CVasGame* game) { m_pGame = game; }

private:
    struct Entry {
        uint32_t playerId;
        uint32_t remoteId;
        uint32_t localId;
        Entry* next;
    };
    struct Change {
        uint32_t oldPlayer;
        uint32_t oldRemoteId;
        uint32_t newPlayer;
        uint32_t newRemoteId;
        uint8_t toLocal;
        Change* next;
    };
    struct Removal {
        uint32_t playerId;
        uint32_t remoteId;
        Removal* next;
    };

    static int BucketOf(uint32_t remoteId) { return int((remoteId >> 16) & 0x7FFF); }
    void Grow(int buckets);
    void StampController(uint32_t localId, uint32_t playerId, uint32_t remoteId);
    void ClearChanges();
    void ClearRemovals();
    // Makes room for one more area entry without breaking the six-entry
    // wire format.
    void MakeRoomForArea();
    void SendPendingChanges();

    CVasGame* m_pGame;
    Entry** m_buckets = nullptr;
    int m_nBuckets = 0;
    // Entries in the buckets: outside a session there are none, and every
    // object leaving the registry need not walk the empty buckets.
    int m_nEntries = 0;
    int m_nChanges = 0;
    Change* m_pChangeHead = nullptr;
    Change* m_pChangeTail = nullptr;
    int m_nRemovals = 0;
    Removal* m_pRemovalHead = nullptr;
    Removal* m_pRemovalTail = nullptr;
    CResRef m_areaNames[kMaxAreas];
    uint32_t m_areaControllers[kMaxAreas] = {};
    uint16_t m_areaFirstSerials[kMaxAreas] = {};
    int m_nAreas = 0;
};

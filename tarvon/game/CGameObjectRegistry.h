#pragma once
// The object-id registry: every game object is entered here when it is made
// and gets a 32-bit id (bits 16-30 the index, bits 0-15 the serial); whoever
// needs the object looks the id up again at each use. One table for the
// run, static, so a lookup is one check of one entry.

#include "tarvon/objects/DrawOrderStamp.h"

#include <cstdint>

class CGameObject;
class CVasGame;

class CGameObjectRegistry {
public:
    static constexpr int32_t kCapacity = 0x7FFF;
    static constexpr int32_t kStartIndex = 2000;
    static constexpr int32_t kStartSerial = 2000;
    // Indices below this are the temporal slots.
    static constexpr int32_t kTemporalSlots = 2000;
    // Once this many serials were given, short-lived objects take temporal
    // ids and freed indices are used again.
    static constexpr int32_t kRecycleMark = 15000;
    // A serial with this bit set is malformed, so the counter stops below.
    static constexpr int32_t kSerialLimit = 0x8000;
    static constexpr uint16_t kFreeSerial = 0xFFFF;

    // Results of the operations.
    enum : uint8_t { kSuccess = 0, kStale = 2, kInvalid = 3 };

    // Sets the counters to their start values. The game passes itself for
    // the session registration; a registry without a game registers plainly.
    explicit CGameObjectRegistry(CVasGame* game = nullptr);
    // Deletes every registered object, highest index first; the counters
    // stay as they are.
    ~CGameObjectRegistry();
    CGameObjectRegistry(const CGameObjectRegistry&) = delete;
    CGameObjectRegistry& operator=(const CGameObjectRegistry&) = delete;

    // 0 with the object, 2 when the index holds another serial, 3 for a
    // malformed id; *out is null on failure. Hundreds of these run each
    // frame, so the common case is one compare of the id's serial with one
    // entry's serial: an entry in use holds its serial (below the next one,
    // so below 0x8000, under an index at or below the highest), and a free
    // entry holds 0xFFFF, which read as a signed 16-bit number is -1 and so
    // equals no serial. The serials are kept apart from the pointers in 16
    // bits, so that the two streams a lookup reads stay small in the cache.
    // Failures are sorted out away from this path.
    uint8_t GetShared(uint32_t id, CGameObject** out) const
    {
        const uint32_t index = (id >> 16) & 0x7FFF;
        if (int32_t(s_state.serials[index]) != int32_t(id & 0xFFFF)) [[unlikely]] {
            *out = nullptr;
            return MissedLookup(id);
        }
        *out = s_state.objects[index];
        return kSuccess;
    }
    uint8_t GetExclusive(uint32_t id, CGameObject** out) { return GetShared(id, out); }

    // Registers the object, writes its id and stamps it into the object's
    // AI type; 3 (with id -1) when the table or the serials are used up.
    uint8_t Add(uint32_t* outId, CGameObject* object, int force);
    // Frees the id's entry; the object itself is not deleted.
    uint8_t Delete(uint32_t id);
    // Deletes the object under the id and puts another in its place.
    uint8_t Replace(uint32_t id, CGameObject* object);
    // Deletes every registered object, resets the counters and empties the
    // game's remote-id map.
    void DeleteAll();
    // Empties the game's remote-id map and nothing else: a game loaded for
    // a session's lobby starts without the pairs of the one before.
    void ClearRemoteMap();

    int32_t GetCapacity() const { return s_state.capacity; }
    int32_t GetHighestIndex() const { return s_state.highestIndex; }
    int32_t GetNextSerial() const { return s_state.nextSerial; }
    int32_t GetFreeIndex() const { return s_state.freeIndex; }
    int32_t GetTemporalCursor() const { return s_state.temporalCursor; }
    // The index whose entry holds the serial, searched from the highest
    // index down; -1 when none.
    int32_t FindIndexOfSerial(uint16_t serial) const;

    // Entry state as the table keeps it (tests and the start-up check).
    static uint16_t GetEntrySerial(int32_t index) { return uint16_t(s_state.serials[index]); }
    static CGameObject* GetEntryObject(int32_t index) { return s_state.objects[index]; }
    // The pointer a free entry holds: all bits set.
    static CGameObject* FreeMark();

    // The whole registry of the run: the table and its counters. A test
    // that plays several machines in one process keeps one per machine and
    // exchanges it with the live one when a machine takes its turn.
    struct State {
        State();
        // An entry is a serial and an object; a free entry holds serial
        // 0xFFFF (-1 here) and the free mark. One more entry than the
        // capacity: index 0x7FFF (-1 among them) reads a free entry.
        int16_t serials[kCapacity + 1];
        CGameObject* objects[kCapacity + 1];
        int32_t capacity;
        int32_t highestIndex;
        int32_t nextSerial;
        int32_t freeIndex;
        int32_t temporalCursor;
    };
    static void ExchangeState(State& other);

private:

    // The result of a lookup whose serial is not its entry's: 3 for a
    // malformed id, else 2 (the index holds another serial or none). Out of
    // line, so the common path stays short.
    static uint8_t MissedLookup(uint32_t id);
    bool IsUsed(int32_t index) const { return s_state.objects[index] != FreeMark(); }
    void DeleteObjectsFromTop();
    static void SetEntry(int32_t index, uint16_t serial, CGameObject* object)
    {
        s_state.serials[index] = int16_t(serial);
        s_state.objects[index] = object;
        // An id now names another object (or one again): draw lists that
        // hold it must be looked at afresh.
        DrawOrderRenew();
    }
    static void FreeEntry(int32_t index);
    void RegisterInSession(uint32_t id, CGameObject* object);
    static void StampId(CGameObject* object, uint32_t id);

    CVasGame* m_pGame;

    static State s_state;
};

/*
 * Tests the object registry through ids that pack a table index above a 16-bit serial. The table
 * and its counters belong to the class, not to an instance, so a second registry or an exchanged
 * state shows up through the fixture's own one. Ordinary registrations take serials from 2000 and
 * indices from 2001; once serial 15000 is given, short-lived types move to slots 0 to 1999 and a
 * freed index can be reused. Tests reach that point by spending serials, then check ids, counters,
 * log lines and who deletes which object.
 */
#include "tarvon/game/CGameObjectRegistry.h"

#include "tarvon/objects/CGameObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Add hands this id back when it refuses an object. As a signed 32-bit value it is -1, which is
// what the refused object's script identity then holds.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The caller owns the object until a registration succeeds. From then on the registry deletes it,
// unless the test takes the id out with Delete and frees the object itself.
CGameObject* MakeObject(uint8_t type)
{
    auto* object = new CGameObject;
    object->m_type = type;
    return object;
}

// The index is cast before the shift so that the arithmetic stays unsigned. Nothing is masked, so
// a serial above 0xFFFF would spill into the index. Index 2001 with serial 2000 gives 0x07D107D0.
uint32_t Id(int32_t index, int32_t serial)
{
    return uint32_t(index) << 16 | uint32_t(serial);
}

// An object whose destructor takes itself out of the registry and deletes a
// companion object, as objects that own others do.
class OwningObject : public CGameObject {
public:
    // The counter is written from the destructor, so it has to outlive the object, including
    // objects that die only when their registry does.
    OwningObject(CGameObjectRegistry* registry, int* destroyed) : m_pRegistry(registry), m_pDestroyed(destroyed) {}
    ~OwningObject() override
    {
        ++*m_pDestroyed;
        // Leaves the table before touching the companion, so no lookup during the nested delete
        // can return this half-destroyed object.
        m_pRegistry->Delete(uint32_t(m_id));
        if (m_companionId != kNone) {
            CGameObject* companion = nullptr;
            // The lookup guards against a double delete: a companion that has already gone no
            // longer resolves, and the branch is skipped.
            if (m_pRegistry->GetExclusive(m_companionId, &companion) == CGameObjectRegistry::kSuccess) {
                m_pRegistry->Delete(m_companionId);
                delete companion;
            }
        }
    }
    CGameObjectRegistry* m_pRegistry;
    int* m_pDestroyed;
    uint32_t m_companionId = kNone;
};

class CGameObjectRegistryTest : public ::testing::Test {
protected:
    // Registers an object and keeps its id in the object, as subclasses do.
    uint32_t Register(CGameObject* object, int force = 0)
    {
        uint32_t id = 0;
        EXPECT_EQ(m_registry.Add(&id, object, force), CGameObjectRegistry::kSuccess);
        // OwningObject's destructor reads m_id to take itself out, so the id must be stored before
        // anything can delete the object.
        object->m_id = int32_t(id);
        return id;
    }
    // Gives serials away (register then free one object) until the next
    // serial reaches `serial`.
    void SpendSerialsUntil(int32_t serial)
    {
        // The type matters: past the mark a short-lived type would get a temporal id, which uses
        // no serial, and the loop would never end. For the same reason the target can't exceed
        // 0x7FFF, where registration is refused and the serial stands still.
        CGameObject* object = MakeObject(CGameObject::kTypeCreature);
        while (m_registry.GetNextSerial() < serial) {
            uint32_t id = 0;
            m_registry.Add(&id, object, 0);
            m_registry.Delete(id);
        }
        delete object;
    }

    // Its destructor deletes whatever a test leaves registered, which is why most tests never free
    // their objects.
    CGameObjectRegistry m_registry;
};

TEST_F(CGameObjectRegistryTest, StartsAtItsCountersAndGivesTheFirstIdAfterStartAndAfterDeleteAll)
{
    EXPECT_EQ(m_registry.GetCapacity(), 32767);
    EXPECT_EQ(m_registry.GetHighestIndex(), 2000);
    EXPECT_EQ(m_registry.GetNextSerial(), 2000);
    EXPECT_EQ(m_registry.GetFreeIndex(), -1);
    EXPECT_EQ(m_registry.GetTemporalCursor(), 0);
    // The whole table is marked free, also beyond the highest index.
    for (int32_t index : {0, 1999, 2000, 2001, 32766}) {
        EXPECT_EQ(CGameObjectRegistry::GetEntrySerial(index), 0xFFFF) << index;
        EXPECT_EQ(CGameObjectRegistry::GetEntryObject(index), CGameObjectRegistry::FreeMark()) << index;
    }

    CGameObject* object = MakeObject(CGameObject::kTypeCreature);
    EXPECT_EQ(Register(object), 0x07D107D0u);
    // The id is stamped into the object's script identity.
    EXPECT_EQ(object->GetAIType().m_instance, int32_t(0x07D107D0));
    Register(MakeObject(CGameObject::kTypeNone));
    EXPECT_EQ(m_registry.GetHighestIndex(), 2002);

    // Deletes both objects as well as resetting the counters, so the object pointer must not be
    // used after this.
    m_registry.DeleteAll();
    EXPECT_EQ(m_registry.GetHighestIndex(), 2000);
    EXPECT_EQ(m_registry.GetNextSerial(), 2000);
    EXPECT_EQ(CGameObjectRegistry::GetEntryObject(2001), CGameObjectRegistry::FreeMark());
    EXPECT_EQ(Register(MakeObject(CGameObject::kTypeContainer)), 0x07D107D0u);
}

TEST_F(CGameObjectRegistryTest, LookupsCheckTheIdBeforeTheEntry)
{
    CGameObject* live = MakeObject(CGameObject::kTypeCreature);
    const uint32_t liveId = Register(live);
    CGameObject* gone = MakeObject(CGameObject::kTypeCreature);
    const uint32_t goneId = Register(gone);
    ASSERT_EQ(m_registry.Delete(goneId), CGameObjectRegistry::kSuccess);
    delete gone;

    // Result 3 means the id is refused on its own bits or against the counters, 2 means it could
    // be valid but its entry doesn't hold it, and 0 means it was found.
    struct Case {
        const char* what;
        uint32_t id;
        uint8_t result;
    };
    // The live object has index 2001 and serial 2000, the deleted one 2002 and 2001, so the
    // highest index and the next serial are both 2002. Id(2003, 2000) fails on the index and
    // Id(2001, 2002) on the serial, while Id(2001, 2001) passes both and fails only against the
    // entry.
    const Case cases[] = {
        {"none", kNone, 3},
        {"index above the highest", Id(2003, 2000), 3},
        {"serial with bit 15", liveId | 0x8000, 3},
        {"serial not yet given", Id(2001, 2002), 3},
        {"a free entry's own serial", Id(1999, 0xFFFF), 3},
        {"last index with a free entry's serial", 0x7FFFFFFFu, 3},
        {"deleted object", goneId, 2},
        {"deleted object, bit 31 set", goneId | 0x80000000u, 2},
        {"free temporal slot", Id(7, 7), 2},
        {"index holding another serial", Id(2001, 2001), 2},
        {"live object", liveId, 0},
        {"live object, bit 31 set", liveId | 0x80000000u, 0},
    };
    for (const Case& c : cases) {
        // Starts non-null so that a failed lookup has to clear the pointer, not merely leave it
        // alone.
        CGameObject* out = live;
        EXPECT_EQ(m_registry.GetShared(c.id, &out), c.result) << c.what;
        EXPECT_EQ(out, c.result == 0 ? live : nullptr) << c.what;
        out = live;
        EXPECT_EQ(m_registry.GetExclusive(c.id, &out), c.result) << c.what;
        EXPECT_EQ(out, c.result == 0 ? live : nullptr) << c.what;
    }
    // Deleting a stale or malformed id changes nothing.
    EXPECT_EQ(m_registry.Delete(goneId), 2);
    EXPECT_EQ(m_registry.Delete(kNone), 3);
    CGameObject* out = nullptr;
    EXPECT_EQ(m_registry.GetShared(liveId, &out), 0);
}

TEST_F(CGameObjectRegistryTest, FreedIndicesComeBackOnlyPastTheMark)
{
    const uint32_t first = Register(MakeObject(CGameObject::kTypeCreature));
    CGameObject* object = nullptr;
    m_registry.GetExclusive(first, &object);
    m_registry.Delete(first);
    delete object;
    EXPECT_EQ(m_registry.GetFreeIndex(), -1);
    // Before the mark each registration takes a new index.
    EXPECT_EQ(Register(MakeObject(CGameObject::kTypeCreature)), Id(2002, 2001));

    // The last round gives serial 15000, which crosses the mark, so its Delete leaves an index to
    // reuse.
    SpendSerialsUntil(15001);
    // Past the mark the index freed last is taken again first.
    const int32_t spent = m_registry.GetFreeIndex();
    ASSERT_GE(spent, 2000);
    const uint32_t a = Register(MakeObject(CGameObject::kTypeCreature));
    EXPECT_EQ(int32_t(a >> 16), spent);
    const uint32_t b = Register(MakeObject(CGameObject::kTypeCreature));
    const int32_t highest = m_registry.GetHighestIndex();
    EXPECT_EQ(int32_t(b >> 16), highest);
    for (uint32_t id : {a, b}) {
        m_registry.GetExclusive(id, &object);
        m_registry.Delete(id);
        delete object;
    }
    // Only the most recent freed index is kept.
    EXPECT_EQ(m_registry.GetFreeIndex(), int32_t(b >> 16));
    const uint32_t next = Register(MakeObject(CGameObject::kTypeCreature));
    EXPECT_EQ(next >> 16, b >> 16);
    EXPECT_EQ(m_registry.GetFreeIndex(), -1);
    // The index of a is free too, but b's replaced it as the remembered one, so the table grows
    // instead.
    EXPECT_EQ(Register(MakeObject(CGameObject::kTypeCreature)) >> 16, uint32_t(highest + 1));
    // The old id of the reused index is stale, not the new object.
    CGameObject* out = nullptr;
    EXPECT_EQ(m_registry.GetShared(b, &out), 2);
}

TEST_F(CGameObjectRegistryTest, ShortLivedObjectsTakeTemporalIdsPastTheMark)
{
    LogCapture log;
    // Before the mark gore pieces are ordinary.
    EXPECT_EQ(Register(MakeObject(CGameObject::kTypeTemporal)) >> 16, 2001u);
    // Stops with serial 15000 still to be given, so the next registration is the one that logs the
    // warning.
    SpendSerialsUntil(15000);
    EXPECT_EQ(log.Count("CRITICAL OBJECT ID USAGE REACHED!"), 0u);
    Register(MakeObject(CGameObject::kTypeCreature));
    EXPECT_EQ(log.Count("CRITICAL OBJECT ID USAGE REACHED! We will start recycling the IDs of the worst offender "
                        "object types."),
              1u);
    const int32_t serial = m_registry.GetNextSerial();

    // Slots 0 to 6 taken in turn without searching, by both short-lived types.
    for (uint32_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(Register(MakeObject(slot % 2 ? CGameObject::kTypeNone : CGameObject::kTypeTemporal)),
                  slot << 16 | slot);
    EXPECT_EQ(m_registry.GetNextSerial(), serial);
    EXPECT_EQ(m_registry.GetTemporalCursor(), 7);
    EXPECT_FALSE(log.Contains("In order to find this temporal ID"));
    // Other types, and a forced registration, stay ordinary.
    EXPECT_GE(Register(MakeObject(CGameObject::kTypeCreature)) >> 16, 2001u);
    EXPECT_GE(Register(MakeObject(CGameObject::kTypeTemporal), 1) >> 16, 2001u);
    EXPECT_EQ(log.Count("CRITICAL OBJECT ID USAGE REACHED!"), 1u);
}

TEST_F(CGameObjectRegistryTest, TemporalCursorWrapsAndBusySlotsFallBackToTheOrdinaryPath)
{
    SpendSerialsUntil(15001);
    std::vector<uint32_t> ids;
    // Fills slots 0 to 1999. In a temporal id the serial equals the slot, so the last is 1999 in
    // both halves, 0x07CF07CF.
    for (int slot = 0; slot < CGameObjectRegistry::kTemporalSlots; ++slot)
        ids.push_back(Register(MakeObject(CGameObject::kTypeTemporal)));
    EXPECT_EQ(ids.back(), 0x07CF07CFu);
    // The cursor stands at 2000 and wraps before looking.
    EXPECT_EQ(m_registry.GetTemporalCursor(), 2000);
    const int32_t serial = m_registry.GetNextSerial();
    const uint32_t ordinary = Register(MakeObject(CGameObject::kTypeTemporal));
    EXPECT_GT(ordinary >> 16, 2000u);
    EXPECT_EQ(ordinary & 0xFFFF, uint32_t(serial));

    // Free slot 5: the search from slot 0 passes five busy slots to it.
    CGameObject* object = nullptr;
    m_registry.GetExclusive(ids[5], &object);
    m_registry.Delete(ids[5]);
    delete object;
    // Created only now, so the warning logged while spending serials stays out of the exact
    // comparison below.
    LogCapture log;
    EXPECT_EQ(Register(MakeObject(CGameObject::kTypeNone)), 0x00050005u);
    EXPECT_EQ(m_registry.GetTemporalCursor(), 6);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "In order to find this temporal ID, we had to search 5 entries...  We found a "
                               "temporal ID: 5"});
}

TEST_F(CGameObjectRegistryTest, RefusesWhenTheTableOrTheSerialsRunOut)
{
    LogCapture log;
    // Serials: given and freed again until the next one would pass 0x7FFF.
    SpendSerialsUntil(0x7FFF);
    CGameObject* refused = MakeObject(CGameObject::kTypeCreature);
    uint32_t id = 0;
    // Past the mark, spending keeps reusing one index, so the table is far from full and only the
    // serial can cause the refusal.
    const int32_t highest = m_registry.GetHighestIndex();
    EXPECT_EQ(m_registry.Add(&id, refused, 0), CGameObjectRegistry::kInvalid);
    EXPECT_EQ(id, kNone);
    EXPECT_EQ(refused->GetAIType().m_instance, -1);
    EXPECT_EQ(m_registry.GetNextSerial(), 0x7FFF);
    EXPECT_EQ(m_registry.GetHighestIndex(), highest);
    EXPECT_TRUE(log.Contains("Too many objects!  we will probably crash!"));

    // Indices: every index up to 32766 in use.
    m_registry.DeleteAll();
    log.Clear();
    // With a new index each time, index 32766 gets serial 32765. The next serial is then 32766,
    // one short of the serial limit, so this refusal comes from the index alone.
    while (m_registry.GetHighestIndex() < CGameObjectRegistry::kCapacity - 1)
        Register(MakeObject(CGameObject::kTypeCreature));
    const int32_t serial = m_registry.GetNextSerial();
    EXPECT_EQ(m_registry.Add(&id, refused, 0), CGameObjectRegistry::kInvalid);
    EXPECT_EQ(id, kNone);
    EXPECT_EQ(m_registry.GetNextSerial(), serial);
    EXPECT_EQ(log.Count("Too many objects!"), 1u);
    // A refused object was never taken over, so the test still owns it.
    delete refused;
}

TEST_F(CGameObjectRegistryTest, DeleteAllSurvivesDestructorsThatDeleteAndTheDestructorKeepsTheCounters)
{
    int destroyed = 0;
    {
        CGameObjectRegistry registry;
        auto* owner = new OwningObject(&registry, &destroyed);
        uint32_t ownerId = 0;
        registry.Add(&ownerId, owner, 0);
        owner->m_id = int32_t(ownerId);
        // The companion sits below the owner, so the walk from the top meets
        // the owner first; a second owner above holds nothing.
        auto* companion = new OwningObject(&registry, &destroyed);
        uint32_t companionId = 0;
        registry.Add(&companionId, companion, 0);
        companion->m_id = int32_t(companionId);
        owner->m_companionId = companionId;
        auto* top = new OwningObject(&registry, &destroyed);
        uint32_t topId = 0;
        registry.Add(&topId, top, 0);
        top->m_id = int32_t(topId);
        // The three sit at indices 2001, 2002 and 2003, and top names owner, which names
        // companion. Deleting top therefore destroys all three from inside one destructor call,
        // and DeleteAll must cope with entries that empty themselves. A count of 3 shows that each
        // died exactly once.
        top->m_companionId = ownerId;

        registry.DeleteAll();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(registry.GetNextSerial(), 2000);
        EXPECT_EQ(registry.GetHighestIndex(), 2000);

        // Left for the registry's destructor at the end of the block. Only this object counts
        // itself, so the total rises from 3 to 4.
        registry.Add(&ownerId, new OwningObject(&registry, &destroyed), 0);
        registry.Add(&ownerId, MakeObject(CGameObject::kTypeNone), 0);
    }
    EXPECT_EQ(destroyed, 4);
    // The destructor deletes the objects and leaves the counters.
    EXPECT_EQ(m_registry.GetNextSerial(), 2002);
    EXPECT_EQ(m_registry.GetHighestIndex(), 2002);
    EXPECT_EQ(CGameObjectRegistry::GetEntryObject(2001), CGameObjectRegistry::FreeMark());
}

TEST_F(CGameObjectRegistryTest, ReplaceDeletesTheOldObjectAndKeepsTheId)
{
    int destroyed = 0;
    auto* old = new OwningObject(&m_registry, &destroyed);
    const uint32_t id = Register(old);
    CGameObject* fresh = MakeObject(CGameObject::kTypeContainer);
    // The old object's destructor calls Delete with this same id while being replaced, and the
    // entry must still end up holding the new object.
    EXPECT_EQ(m_registry.Replace(id, fresh), CGameObjectRegistry::kSuccess);
    EXPECT_EQ(destroyed, 1);
    CGameObject* out = nullptr;
    EXPECT_EQ(m_registry.GetShared(id, &out), 0);
    EXPECT_EQ(out, fresh);
    EXPECT_EQ(fresh->GetAIType().m_instance, int32_t(id));
    CGameObject* other = MakeObject(CGameObject::kTypeNone);
    EXPECT_EQ(m_registry.Replace(kNone, other), 3);
    EXPECT_EQ(m_registry.Replace(id | 0x8000, other), 3);
    // Both calls were refused, so the object stays with the test.
    delete other;
}

TEST_F(CGameObjectRegistryTest, ExchangingTheStateGivesAnotherMachineItsOwnTable)
{
    CGameObject* here = MakeObject(CGameObject::kTypeCreature);
    const uint32_t hereId = Register(here);
    auto other = std::make_unique<CGameObjectRegistry::State>();
    EXPECT_EQ(other->nextSerial, 2000);
    EXPECT_EQ(other->objects[2001], CGameObjectRegistry::FreeMark());

    CGameObjectRegistry::ExchangeState(*other);
    CGameObject* out = nullptr;
    // The incoming state has registered nothing, so index 2001 lies above its highest index of
    // 2000 and the result is 3, not 2.
    EXPECT_EQ(m_registry.GetShared(hereId, &out), 3);
    CGameObject* there = MakeObject(CGameObject::kTypeCreature);
    EXPECT_EQ(Register(there), hereId);
    EXPECT_EQ(m_registry.GetShared(hereId, &out), 0);
    EXPECT_EQ(out, there);

    // Swapping back is needed before the test ends, as the fixture's registry deletes the objects
    // of whichever state is current.
    CGameObjectRegistry::ExchangeState(*other);
    EXPECT_EQ(m_registry.GetShared(hereId, &out), 0);
    EXPECT_EQ(out, here);
    EXPECT_EQ(other->objects[2001], there);
    // This object is only in the state that was swapped out, where the registry's destructor
    // doesn't reach it.
    delete there;
}

} // namespace

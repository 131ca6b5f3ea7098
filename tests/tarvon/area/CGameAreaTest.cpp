// Area objects entering and leaving the area's draw lists, with real
// objects registered in the game's registry.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundAppWiring.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/sound/CSound.h"
#include "tests/support/FakeAL.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A registered object with a name; it may note its removals and delete
// itself on leaving, as objects that leave for good do.
class Probe : public CGameObject {
public:
    // The type is set in the body because m_type belongs to the base class and cannot stand in
    // this initializer list. It decides the probe's place in the back list.
    Probe(std::string name, uint8_t type) : m_name(std::move(name)) { m_type = type; }
    void RemoveFromArea() override
    {
        // The note is taken before the base call, which clears m_area. It pairs the name with the
        // area's presence value at that moment, such as "flight2@255"; a probe outside any area
        // notes its bare name.
        if (m_pRemovals)
            m_pRemovals->push_back(m_name + (m_area ? "@" + std::to_string(m_area->m_partyPresence) : ""));
        CGameObject::RemoveFromArea();
        // The registry entry goes first, while m_id can still be read. After the delete no member
        // may be touched, so this has to stay the last step of the method.
        if (m_bDeleteOnLeave) {
            GameGetGame()->m_objectRegistry.Delete(uint32_t(m_id));
            delete this;
        }
    }
    std::string m_name;
    // Borrowed from the test, which must keep the vector alive as long as the probe can leave an
    // area. Null means no notes are taken.
    std::vector<std::string>* m_pRemovals = nullptr;
    // When set, the probe must live on the heap, and a pointer to it is dangling once
    // RemoveFromArea returns.
    bool m_bDeleteOnLeave = false;
};

class CGameAreaTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::TwoDAWriter master("0");
        // The three names stand in three different places of the table, and AR0900 stands in none.
        // The activation test relies on both facts.
        master.Columns({"AR0400"});
        master.Row("AR0100", {"AR0300"});  // row label, column label and cell all count
        Override("MASTAREA.2da", master.Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = new CGameArea(0);
        // The slot holds a plain pointer, so a test that deletes the area itself also has to empty
        // the slot.
        m_game->m_gameAreas[0] = m_area;
        m_game->SetVisibleAreaIndex(0);
        // A countdown above zero means the area has not settled, so the fifth-tick limit on
        // re-sorting does not hold yet. Tests of that limit set it to 0 first.
        m_area->m_settleCountdown = 8;
    }

    // Gives an object its registry id and remembers the name under that id, which is how Names can
    // later turn a list into text. The template hands back the caller's own type, so no cast is
    // needed.
    template <class T>
    T* Register(T* object, const std::string& name)
    {
        uint32_t id = 0;
        // An EXPECT rather than an ASSERT, because gtest's fatal checks return without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        m_names[object->m_id] = name;
        return object;
    }
    Probe* Make(const std::string& name, uint8_t type = OBJECT_NONE) { return Register(new Probe(name, type), name); }
    CGameSprite* Creature(const std::string& name, bool alive)
    {
        auto* sprite = Register(new CGameSprite, name);
        // Living or dead is decided by this state alone, and the back list sorts the two
        // differently.
        sprite->m_derivedState = alive ? 0 : CGameSprite::kStateDead;
        return sprite;
    }
    // x and height stay fixed, so tests steer the front order through y only. The object is merely
    // queued here; SortDrawLists moves it into the list.
    void Put(CGameObject* object, int y, uint8_t listType = DRAW_LIST_FRONT)
    {
        object->AddToArea(m_area, CPoint(10, y), 0, listType);
    }
    // Writes a list from head to tail as joined names, so an order can be compared as one string:
    // D before C reads "DC". Names outlive their objects in the map, so a stale id still shows up
    // by name, and an id that never went through Register shows as "?".
    std::string Names(const CPtrList& list)
    {
        std::string out;
        for (POSITION at = list.GetHeadPosition(); at;) {
            // The lists store ids in the pointer value itself, not object addresses. The cast goes
            // through intptr_t because a pointer cannot be narrowed to 32 bits directly on a
            // 64-bit build.
            const int32_t id = int32_t(reinterpret_cast<intptr_t>(list.GetNext(at)));
            out += m_names.count(id) ? m_names[id] : "?";
        }
        return out;
    }
    // Whether every listed object holds its own node.
    bool PositionsMatch(const CPtrList& list)
    {
        for (POSITION at = list.GetHeadPosition(); at;) {
            // GetNext moves the position on, so the node has to be kept before the call.
            const POSITION node = at;
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(list.GetNext(at))), &object);
            // An id that no longer resolves leaves the pointer null and counts as a mismatch.
            if (!object || object->GetListPosition() != node)
                return false;
        }
        return true;
    }
    // Destroys an object without calling RemoveFromArea, so lists and queues that hold its id keep
    // it as a stale one. The id is read for the registry before the object is deleted.
    void Forget(CGameObject* object)
    {
        m_game->m_objectRegistry.Delete(uint32_t(object->m_id));
        object->m_area = nullptr;
        delete object;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::map<int32_t, std::string> m_names;
};

} // namespace

TEST(CGameObjectTest, StartsOutsideEveryAreaAndStaggersItsUpdates)
{
    CGameObject object;
    EXPECT_EQ(object.GetObjectType(), OBJECT_NONE);
    EXPECT_EQ(object.m_position, CPoint(-1, -1));
    EXPECT_EQ(object.m_id, -1);
    EXPECT_EQ(object.GetListPosition(), nullptr);
    EXPECT_FALSE(object.IsSelectable());
    EXPECT_EQ(object.GetTargetId(), -1);
    // Starts at 0 so that the next checks show CanSaveGame fills it in even though it answers
    // false.
    uint32_t strref = 0;
    EXPECT_FALSE(object.CanSaveGame(strref));
    EXPECT_EQ(strref, 0xF00378u);
    EXPECT_EQ(CGameObject::GetSelf(&object), &object);
    uint8_t flags[9] = {};
    InitFlagBytes(flags);
    // The length is given because the expected text ends in a zero byte, which a plain C string
    // would lose.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(flags), 9), std::string("\1\1\1\1\1\1\1\1\0", 9));

    // The rows fit one rule: with active set, an object updates on frames whose masked bits equal
    // those of its id. Mask 1 and id 7 give the odd frames, mask 3 and id 4 give 0, 4 and 8, and
    // mask 0 gives every frame. With active 0 no listed frame updates.
    const struct {
        int32_t active;
        uint8_t mask;
        int32_t id;
        std::vector<uint32_t> trueFrames, falseFrames;
    } cases[] = {
        {0, 0, 6, {}, {0, 1, 2, 3, 4}},
        {0, 1, 7, {}, {0, 1, 2, 3}},
        {1, 1, 6, {2, 4}, {3, 5}},
        {1, 1, 7, {3, 5}, {2, 4}},
        {1, 0, 7, {0, 1, 2, 3}, {}},
        {1, 3, 4, {0, 4, 8}, {1, 2, 3, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        object.m_updateMask = c.mask;
        object.m_id = c.id;
        for (uint32_t frame : c.trueFrames)
            EXPECT_TRUE(object.ShouldAIUpdate(c.active, frame)) << c.mask << " " << c.id << " " << frame;
        for (uint32_t frame : c.falseFrames)
            EXPECT_FALSE(object.ShouldAIUpdate(c.active, frame)) << c.mask << " " << c.id << " " << frame;
    }
}

TEST_F(CGameAreaTest, AddingQueuesOnceAndLeavingBeforeTheSortLeavesNothingBehind)
{
    Probe* a = Make("A");
    Put(a, 50);
    // The object already belongs to an area, so this second call must change nothing: not the
    // point, the height or the list type.
    a->AddToArea(m_area, CPoint(99, 99), 7, DRAW_LIST_BACK);
    EXPECT_EQ(a->m_position, CPoint(10, 50));
    EXPECT_EQ(a->m_height, 0);
    EXPECT_EQ(a->GetListType(), DRAW_LIST_FRONT);
    EXPECT_TRUE(a->IsSelectable());
    EXPECT_EQ(Names(m_area->m_pendingAdd[DRAW_LIST_FRONT]), "A");
    EXPECT_TRUE(m_area->m_pendingAdd[DRAW_LIST_BACK].IsEmpty());

    Probe* odd = Make("O");
    // 5 is not one of the four list types. The object still gets its area, but it lands in no
    // queue.
    odd->AddToArea(m_area, CPoint(1, 1), 0, 5);
    EXPECT_EQ(odd->m_area, m_area);
    for (const CPtrList& pending : m_area->m_pendingAdd)
        EXPECT_EQ(Names(pending).find('O'), std::string::npos);

    // Removed while still queued: never listed, and free to come back.
    a->RemoveFromArea();
    EXPECT_EQ(a->m_area, nullptr);
    EXPECT_EQ(a->m_position, CPoint(-1, -1));
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "");
    // No node was ever handed out, so the object can be queued again below like a new one.
    EXPECT_EQ(a->GetListPosition(), nullptr);
    Put(a, 60);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "A");
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));

    // The base catch-up leaves the area and reports nothing done.
    EXPECT_EQ(a->CatchUpElapsedTime(18001), 0);
    EXPECT_EQ(a->m_area, nullptr);
    // Leaving clears the object's area at once, while its entry goes from the list by this sort.
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "");
    // This object is in no list and no queue, so cutting the link by hand is enough.
    odd->m_area = nullptr;
}

TEST_F(CGameAreaTest, FrontListKeepsAscendingYWithNewcomersFirstAmongEqualY)
{
    Probe* c = Make("C");
    Probe* d = Make("D");
    // Queued in the order 50, 20 so that the result "DC" can only come from sorting by y.
    Put(c, 50);
    Put(d, 20);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "DC");

    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* e = Make("E");
    // Newcomers enter one after another, each before entries of the same y. A goes before C, B
    // then goes before A, and E with y 5 takes the head, which turns "DC" into "EDBAC".
    Put(a, 50);
    Put(b, 50);
    Put(e, 5);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "EDBAC");
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));

    // A moving object is re-sorted only on every fifth tick once the area
    // has settled, and only while it is visible.
    // Moved by hand, it renews the draw order as every mover does.
    d->m_position.y = 70;
    DrawOrderRenew();
    m_area->m_settleCountdown = 0;
    // Tick 7 is no multiple of five and the first tick 10 falls in a hidden area, so D keeps its
    // place although its y is now 70. Only the last row re-sorts and moves D behind C at 50. That
    // row must stay last, since the new order persists.
    const struct {
        uint32_t gameTime;
        bool visible;
        const char* order;
    } ticks[] = {{7, true, "EDBAC"}, {10, false, "EDBAC"}, {10, true, "EBACD"}};
    for (const auto& t : ticks) {
        m_game->m_worldTime.m_gameTime = t.gameTime;
        m_game->SetVisibleAreaIndex(t.visible ? 0 : 1);
        m_area->SortDrawLists();
        EXPECT_EQ(Names(m_area->m_frontList), t.order) << t.gameTime << t.visible;
    }
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));

    // A hidden area drops removed entries but does not re-sort.
    m_game->SetVisibleAreaIndex(1);
    m_game->m_worldTime.m_gameTime = 15;
    // At tick 15 a visible area would move E to the tail for this y. The area is hidden, so E
    // stays at the head while B still drops out.
    e->m_position.y = 100;
    DrawOrderRenew();
    b->RemoveFromArea();
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "EACD");
}

TEST_F(CGameAreaTest, AFrontListAlreadyInOrderStillDropsStaleIdsAndHandsBackNodes)
{
    // A paused game at a fifth tick re-sorts on every frame, mostly a list
    // that already stands in order.
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C");
    Put(a, 10);
    Put(b, 20);
    Put(c, 30);
    m_area->SortDrawLists();
    m_area->m_settleCountdown = 0;
    // Tick 20 is a multiple of five and the area is visible and settled, so each sort below does a
    // full pass over the list.
    m_game->m_worldTime.m_gameTime = 20;
    // The remaining entries at y 10 and 30 need no swap, so the stale id has to be dropped even
    // when nothing moves.
    Forget(b);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "AC");
    // An object holding another entry's node gets its own back.
    c->m_drawListPosition = a->m_drawListPosition;
    DrawOrderRenew();
    m_area->SortDrawLists();
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));
    // Equal y keeps the order; one step past the next object swaps them.
    a->m_position.y = 30;
    DrawOrderRenew();
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "AC");
    // 31 against C's 30 is the smallest difference that swaps. Objects already listed trade places
    // only when y is strictly greater, unlike newcomers, which go ahead of their equals.
    a->m_position.y = 31;
    DrawOrderRenew();
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "CA");
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));
}

TEST_F(CGameAreaTest, BackListPlacesEachKindByItsRule)
{
    // Each row gives the list before, the object added and the list after. A container goes ahead
    // of the first living creature but behind a plain object in front of it ("ALC" becomes
    // "AKLC"). A dead creature goes behind the dead one at the head and before the container. The
    // door and the living creature take the head in their rows.
    const struct {
        const char* before;
        const char* added;
        const char* after;
    } cases[] = {
        {"", "K", "K"},
        {"ALC", "K", "AKLC"},
        {"A", "L", "LA"},
        {"XKLA", "Y", "XYKLA"},
        {"AB", "R", "RAB"},
        {"KLL", "K", "KKLL"},
        {"LLA", "K", "KLLA"},
    };
    // Letters: K container, L living creature, X and Y dead creatures, R a
    // door, others plain objects.
    auto make = [this](char kind) -> CGameObject* {
        // The name is the kind letter itself, so the text from Names can be compared with the
        // table directly.
        const std::string name(1, kind);
        switch (kind) {
        case 'K': return Register(new Probe(name, OBJECT_CONTAINER), name);
        case 'L': return Creature(name, true);
        case 'X':
        case 'Y': return Creature(name, false);
        case 'R': return Register(new Probe(name, OBJECT_DOOR), name);
        default: return Make(name);
        }
    };
    for (const auto& c : cases) {
        std::vector<CGameObject*> objects;
        for (const char* k = c.before; *k; ++k) {
            objects.push_back(make(*k));
            Put(objects.back(), 0, DRAW_LIST_BACK);
        }
        // Build the list as written, not by the rules.
        m_area->m_pendingAdd[DRAW_LIST_BACK].RemoveAll();
        // Each object is given the node it now occupies, as a sort would have done. Without it the
        // object could not be taken out again and PositionsMatch would fail.
        for (CGameObject* object : objects)
            object->SetListPosition(m_area->m_backList.AddTail(reinterpret_cast<void*>(intptr_t(object->m_id))));
        CGameObject* added = make(c.added[0]);
        // Every object here has y 0, so the result depends on the kind alone.
        Put(added, 0, DRAW_LIST_BACK);
        m_area->SortDrawLists();
        EXPECT_EQ(Names(m_area->m_backList), c.after) << c.before << " + " << c.added;
        EXPECT_TRUE(PositionsMatch(m_area->m_backList)) << c.before;
        objects.push_back(added);
        // The objects leave after each row, because the next row builds its starting list in the
        // same area and needs it empty.
        for (CGameObject* object : objects)
            object->RemoveFromArea();
        m_area->SortDrawLists();
        EXPECT_TRUE(m_area->m_backList.IsEmpty());
    }
}

TEST_F(CGameAreaTest, FlightAndUnderListsPutTheNewestBeforeTheLast)
{
    for (uint8_t listType : {DRAW_LIST_FLIGHT, DRAW_LIST_UNDER}) {
        const CPtrList& list = listType == DRAW_LIST_FLIGHT ? m_area->m_flightList : m_area->m_underList;
        Probe* x = Make("X");
        Probe* y = Make("Y");
        Probe* z = Make("Z");
        // Sorting after each probe lets them enter one at a time: "X", then "YX", then "YZX". The
        // first one stays at the tail and each newcomer lands directly before it.
        for (Probe* p : {x, y, z}) {
            Put(p, 0, listType);
            m_area->SortDrawLists();
        }
        EXPECT_EQ(Names(list), "YZX") << int(listType);
        EXPECT_TRUE(PositionsMatch(list));
        y->RemoveFromArea();
        m_area->SortDrawLists();
        EXPECT_EQ(Names(list), "ZX");
        x->RemoveFromArea();
        z->RemoveFromArea();
        m_area->SortDrawLists();
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST_F(CGameAreaTest, StaleIdsAndSessionRemovalsAreDropped)
{
    Probe* gone = Make("G");
    Probe* kept = Make("K");
    // The ids are queued directly, so the objects themselves never learn of an area.
    for (uint8_t listType = 0; listType < 4; ++listType) {
        m_area->AddObject(gone->m_id, listType);
        // 9 is no list type and is ignored, so the kept probe is queued for the front list only
        // and the other three lists must end up empty.
        m_area->AddObject(kept->m_id, listType == DRAW_LIST_FRONT ? listType : 9);
    }
    // The id now waits in all four queues with nothing behind it. The sort has to look up each id
    // before listing it.
    Forget(gone);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "K");
    EXPECT_TRUE(m_area->m_backList.IsEmpty());
    EXPECT_TRUE(m_area->m_flightList.IsEmpty());
    EXPECT_TRUE(m_area->m_underList.IsEmpty());
    for (const CPtrList& pending : m_area->m_pendingAdd)
        EXPECT_TRUE(pending.IsEmpty());

    // In a session: a removal of a queued id only unqueues it, and a queued
    // position no longer in the list is dropped.
    m_app->m_network.m_nSessionState = 1;
    Probe* queued = Make("Q");
    m_area->AddObject(queued->m_id, DRAW_LIST_BACK);
    // The position is made up and belongs to no node. The id is still waiting to be added, so the
    // call has to end at that queue, without using the position or queuing a removal.
    m_area->RemoveObject(reinterpret_cast<POSITION>(0x10), DRAW_LIST_BACK, queued->m_id);
    EXPECT_TRUE(m_area->m_pendingAdd[DRAW_LIST_BACK].IsEmpty());
    EXPECT_TRUE(m_area->m_pendingRemove[DRAW_LIST_BACK].IsEmpty());
    Probe* first = Make("F");
    Probe* other = Make("O");
    Put(first, 5);
    Put(other, 6);
    m_area->SortDrawLists();
    // K was queued without AddToArea, so it still has its starting y of -1 and stands before 5 and
    // 6.
    EXPECT_EQ(Names(m_area->m_frontList), "KFO");
    const POSITION stale = first->GetListPosition();
    m_area->RemoveObject(stale, DRAW_LIST_FRONT, first->m_id);
    // The same node is queued for removal twice. The first removal takes it out of the list; the
    // second finds it gone and must be dropped without harm to the remaining entries.
    m_area->RemoveObject(stale, DRAW_LIST_FRONT, first->m_id);
    m_area->SortDrawLists();
    EXPECT_EQ(Names(m_area->m_frontList), "KO");
    EXPECT_TRUE(PositionsMatch(m_area->m_frontList));
    m_app->m_network.m_nSessionState = 0;
    // Undo what the direct calls left behind.
    first->m_drawListPosition = nullptr;
    // RemoveObject changes the area's side only, so the object still points at the area and at a
    // node that is gone.
    first->m_area = nullptr;
}

TEST_F(CGameAreaTest, RemovingAllObjectsEmptiesTheListsInOrderWhileObjectsDeleteThemselves)
{
    std::vector<std::string> removals;
    const struct {
        const char* name;
        uint8_t listType;
    } placed[] = {{"front1", DRAW_LIST_FRONT}, {"back1", DRAW_LIST_BACK},   {"flight1", DRAW_LIST_FLIGHT},
                  {"under1", DRAW_LIST_UNDER}, {"front2", DRAW_LIST_FRONT}, {"flight2", DRAW_LIST_FLIGHT}};
    int y = 0;
    for (const auto& p : placed) {
        Probe* probe = Make(p.name);
        probe->m_pRemovals = &removals;
        probe->m_bDeleteOnLeave = true;
        // y grows by 10 per probe, so front1 at 10 comes before front2 at 50, while flight2 goes
        // ahead of flight1 by the flight list's own rule.
        Put(probe, y += 10, p.listType);
    }
    m_area->SortDrawLists();
    // Created after the sort, so this one sits in the add queue and in no list when the area is
    // emptied. It does not delete itself, so it can still be inspected afterwards.
    Probe* waiting = Make("waiting");
    waiting->m_pRemovals = &removals;
    Put(waiting, 0, DRAW_LIST_BACK);

    // The listed probes delete themselves inside this call, so the area must not touch an object
    // after its RemoveFromArea has returned.
    m_area->RemoveAllObjects();
    // The lists are emptied in the order flight, front, back, under, each from its head. The
    // presence value reads 255 while this runs and is back at 0 afterwards.
    EXPECT_EQ(removals, (std::vector<std::string>{"flight2@255", "flight1@255", "front1@255", "front2@255",
                                                  "back1@255", "under1@255"}));
    EXPECT_EQ(m_area->m_partyPresence, 0);
    for (const CPtrList& queued : m_area->m_pendingRemove)
        EXPECT_TRUE(queued.IsEmpty());
    EXPECT_EQ(Names(m_area->m_pendingAdd[DRAW_LIST_BACK]), "waiting");
    EXPECT_EQ(waiting->m_area, m_area);

    // The area's end takes the waiting object out as well.
    m_game->m_gameAreas[0] = nullptr;
    delete m_area;
    EXPECT_EQ(waiting->m_area, nullptr);
    // The note carries a presence value, so the object still had its area when it was told to
    // leave, and the value was 0 rather than the 255 of RemoveAllObjects.
    EXPECT_EQ(removals.back(), "waiting@0");
}

TEST_F(CGameAreaTest, UnloadingStopsBothAmbientSounds)
{
    // Declared before the mixer, so it is destroyed after it and is there for the mixer's whole
    // life.
    FakeAL al;
    CSoundMixer* const before = SoundGetMixer();
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    const std::string pcm(400, '\x11');
    for (const char* name : {"AMBDAY", "AMBNITE"})
        Override(std::string(name) + ".wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    // Both wave files must exist before the override list is built and scanned, or the sounds
    // below would not be found.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    const struct {
        CSound* sound;
        const char* name;
    } ambient[] = {{m_area->m_ambientSound.get(), "AMBDAY"}, {m_area->m_ambientSound2.get(), "AMBNITE"}};
    for (const auto& a : ambient) {
        a.sound->SetResRef(CResRef(a.name));
        // The data is only 400 bytes, or 200 samples of 16 bits, about 9 ms at 22050 Hz. Looping
        // keeps the sound going, so its stop can be put down to Unload.
        a.sound->SetLooping(1);
        a.sound->Play(0);
        // Fatal on purpose: a sound that never started would pass the check after Unload without
        // proving anything.
        ASSERT_TRUE(a.sound->IsSoundPlaying(0)) << a.name;
    }
    m_area->Unload();
    for (const auto& a : ambient)
        EXPECT_FALSE(a.sound->IsSoundPlaying(0)) << a.name;
    // The earlier mixer goes back before the local one is destroyed at the end of the test, so the
    // program is not left with a dangling pointer.
    SoundSetMixer(before);
}

TEST(CGameAreaConstructionTest, StartsEmptyWithItsFixedValues)
{
    CGameArea area(3);
    EXPECT_EQ(area.m_areaSlot, 3);
    const uint8_t walk[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    // Differs from the table above at indexes 8, 12 and 14, which hold 255 there and 5 here.
    const uint8_t sight[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.m_terrainTable), 16),
              std::string(reinterpret_cast<const char*>(walk), 16));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.m_visibleTerrainTable), 16),
              std::string(reinterpret_cast<const char*>(sight), 16));
    EXPECT_EQ(area.m_combatCounter, -45);
    EXPECT_EQ(area.m_combatCounter2, 0);
    EXPECT_EQ(area.m_musicDelay, 80);
    EXPECT_EQ(area.m_musicStarted, 0);
    EXPECT_EQ(area.m_songType, -1);
    EXPECT_EQ(area.m_ambientVolume, 100);
    EXPECT_EQ(area.m_formationAnchor, CPoint(-1, -1));
    EXPECT_EQ(area.m_formationDrag, 0);
    EXPECT_EQ(CRect(area.m_dragLeft, area.m_dragTop, area.m_dragRight, area.m_dragBottom), CRect(-1, -1, -1, -1));
    EXPECT_EQ(area.m_areaScriptId, 0);
    EXPECT_EQ(area.m_partyPresence, 0);
    EXPECT_EQ(area.m_settleCountdown, 0);
    EXPECT_EQ(area.m_loaded, 0);
    EXPECT_TRUE(area.m_frontList.IsEmpty() && area.m_backList.IsEmpty() && area.m_flightList.IsEmpty() &&
                area.m_underList.IsEmpty());
}

TEST_F(CGameAreaTest, ActivationMakesTheAreaTheOneTheGameShowsAndDeactivationLetsGo)
{
    // The program's mixer, as the application's sound start-up installs it.
    CSoundMixer* mixer = SoundGetProgramMixer();
    ASSERT_NE(mixer, nullptr);
    // The first three names are found in the master table and AR0900 is not. The weather state
    // moves from 3 to 7 only where a master area also has a fog value of 100: 99 is not enough,
    // and neither is 100 without being master.
    const struct {
        const char* name;
        uint8_t fog;
        bool master;
        uint32_t weatherState;
    } names[] = {{"AR0100", 100, true, 7}, {"AR0400", 99, true, 3}, {"AR0300", 0, true, 3}, {"AR0900", 100, false, 3}};
    m_app->m_lastMousePoint = CPoint(33, 44);
    for (const auto& n : names) {
        // Cleared for each row, so that a match afterwards comes from this activation and not from
        // the row before.
        m_game->m_pMasterArea = nullptr;
        m_area->m_resourceName = n.name;
        m_area->m_areaRecord[CGameArea::kFogProbabilityOffset] = n.fog;
        // A fresh weather object brings the apply flag back to -1, the value expected for the area
        // that does not become master.
        m_area->m_weather = CAreaWeather();
        m_area->m_weather.m_nState = 3;
        // Both fields start away from zero so that their reset can be seen.
        m_area->m_nPointerLock = m_area->m_nPointerFlags = 5;
        m_area->m_view.m_nScrollSettle = 0;
        m_area->m_settleCountdown = 0;
        m_game->m_worldTime.m_active = 1;
        m_area->OnActivation();
        EXPECT_EQ(m_game->m_pMasterArea == m_area, n.master) << n.name;
        // Only an area made master restarts the weather.
        EXPECT_EQ(m_area->m_weather.m_nState, n.weatherState) << n.name;
        EXPECT_EQ(m_area->m_weather.m_nLastApplyFlag, n.master ? 1 : -1) << n.name;
        EXPECT_FALSE(m_area->m_weather.IsRainLoopPlaying()) << n.name;
        EXPECT_EQ(m_area->m_pointerPosition, CPoint(33, 44));
        EXPECT_EQ(m_area->m_nPointerLock + m_area->m_nPointerFlags, 0);
        EXPECT_EQ(m_area->m_view.m_nScrollSettle, 15);
        EXPECT_EQ(m_area->m_view.m_bJustShown, 1);
        EXPECT_EQ(m_area->m_settleCountdown, 8) << n.name;
        EXPECT_EQ(mixer->GetActiveArea(), m_area) << n.name;
        EXPECT_EQ(m_app->m_pScreenMap->m_areaName, n.name) << n.name;
        EXPECT_EQ(m_game->m_worldTime.m_active, 0) << n.name;
    }
    // With this flag set, activation leaves the running clock alone; in the rows above it stopped
    // it.
    m_app->m_pScreenWorld->m_bKeepClockOnAreaActivation = 1;
    m_game->m_worldTime.m_active = 1;
    m_area->OnActivation();
    EXPECT_EQ(m_game->m_worldTime.m_active, 1);

    // Outside a cut scene deactivation sets the default pointer to 4. During one it keeps the 17
    // set below.
    const struct {
        int32_t cutScene;
        int32_t pointer;
    } deactivations[] = {{0, 4}, {1, 17}};
    for (const auto& d : deactivations) {
        // Activated again in each round, so the mixer has an active area to let go of.
        m_area->OnActivation();
        m_area->m_dragLeft = m_area->m_dragTop = m_area->m_dragRight = m_area->m_dragBottom = 7;
        m_area->m_formationDrag = 1;
        m_game->m_bCutSceneMode = d.cutScene;
        m_game->m_nDefaultPointer = 17;
        m_area->OnDeactivation();
        EXPECT_EQ(CRect(m_area->m_dragLeft, m_area->m_dragTop, m_area->m_dragRight, m_area->m_dragBottom),
                  CRect(-1, -1, -1, -1));
        EXPECT_EQ(m_area->m_formationDrag, 0);
        EXPECT_EQ(m_game->m_nDefaultPointer, d.pointer) << d.cutScene;
        EXPECT_EQ(mixer->GetActiveArea(), nullptr);
        EXPECT_EQ(m_area->m_settleCountdown, 0);
    }
    m_game->m_bCutSceneMode = 0;
}

TEST_F(CGameAreaTest, TheVisibleAreaGoingAwayHandsTheViewToAPartyMembersArea)
{
    CSoundMixer* mixer = SoundGetProgramMixer();
    auto* other = new CGameArea(4);
    other->m_resourceName = "AR0200";
    m_game->m_gameAreas[4] = other;
    CGameSprite* stay = Creature("S", true);
    CGameSprite* away = Creature("W", true);
    // The first party member stands in the area that goes away, so the search for a new view has
    // to pass over it and reach the second one.
    m_game->m_characters[0] = stay->m_id;
    m_game->m_characters[1] = away->m_id;
    Put(stay, 10);
    away->AddToArea(other, CPoint(5, 5), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    m_area->OnActivation();
    EXPECT_EQ(mixer->GetActiveArea(), m_area);

    // The game empties the slot after the area is gone, as it does for its
    // own deletions.
    delete m_area;
    m_game->m_gameAreas[0] = nullptr;
    EXPECT_EQ(m_game->GetVisibleArea(), other);
    EXPECT_EQ(other->m_settleCountdown, 8);
    EXPECT_EQ(mixer->GetActiveArea(), other);
    EXPECT_EQ(m_app->m_pScreenMap->m_areaName, "AR0200");
    EXPECT_EQ(stay->m_area, nullptr);

    // With nobody elsewhere the view stays where it was, and the going area
    // is not made active again.
    m_game->m_characters[1] = -1;
    other->m_settleCountdown = 3;
    delete other;
    m_game->m_gameAreas[4] = nullptr;
    EXPECT_EQ(mixer->GetActiveArea(), nullptr);
    // The visible index still names slot 4, although that slot is now empty.
    EXPECT_EQ(m_game->m_visibleArea, 4);
    EXPECT_EQ(away->m_area, nullptr);
    // Both party entries are cleared by now, so the teardown finds no ids from this test in the
    // party.
    m_game->m_characters[0] = -1;
}

namespace {

// The pointer reactions every area object inherits, observed on the game's
// selection group, the program's cursor and the action bar.
class CGameObjectPointerTest : public CGameAreaTest {
protected:
    void SetUp() override
    {
        CGameAreaTest::SetUp();
        m_object = Make("O");
        Put(m_object, 50);
        m_area->SortDrawLists();
        // (-1,-1) matches no point clicked in these tests, so the first click counts as a new
        // order.
        m_game->m_lastOrderPoint = CPoint(-1, -1);
    }
    // The group keeps ids of creatures made for the test, so it is emptied before the base class
    // tears the game down.
    void TearDown() override
    {
        m_game->m_group.RemoveAll();
        m_game->m_group.m_orders.clear();
        m_game->m_nActionMode = 0;
        CGameAreaTest::TearDown();
    }
    // Adds new creatures on each call and does not clear the group, so callers that need an exact
    // count empty it first.
    void Select(int count)
    {
        for (int i = 0; i < count; ++i)
            m_game->m_group.Add(Creature("P" + std::to_string(i), true)->m_id);
    }
    // The orders the group received, as text.
    std::string Orders()
    {
        std::string out;
        for (const CSelectionGroup::COrder& o : m_game->m_group.m_orders) {
            // Indexed by the order's kind, so the words must stand in the same sequence as the
            // enum's values.
            static const char* const kinds[] = {"stop", "move", "formation", "markers"};
            out += std::string(kinds[o.m_kind]);
            // A stop order has nothing but its kind. The others read as target, flag, formation
            // and facing, so "move(130,90 f1 n12 -1,-1);" is a move to (130,90) with flag 1,
            // formation 12 and no facing point.
            if (o.m_kind != CSelectionGroup::COrder::kStop)
                out += "(" + std::to_string(o.m_point.x) + "," + std::to_string(o.m_point.y) + " f" +
                       std::to_string(o.m_flag) + " n" + std::to_string(o.m_formation) + " " +
                       std::to_string(o.m_facing.x) + "," + std::to_string(o.m_facing.y) + ")";
            out += ";";
        }
        // Reading also empties the log, so each call returns just the orders given since the last
        // one.
        m_game->m_group.m_orders.clear();
        return out;
    }
    Probe* m_object = nullptr;
};

} // namespace

TEST_F(CGameObjectPointerTest, LeftClickWithoutPickOrdersTheSelection)
{
    m_game->m_nCurrentFormation = 5;
    m_area->m_formationAnchor = CPoint(100, 100);
    // One creature gets formation 12 whatever the current formation is, while two get the current
    // 5. An order flag of 0 puts a stop in front of the move. In a drag the group goes to the
    // anchor and faces 2*100-130=70 and 2*100-90=110. An empty selection gives no order, yet the
    // click is still remembered.
    const struct {
        int selected;
        int32_t orderFlag;
        int32_t formationDrag;
        const char* orders;
    } cases[] = {
        {1, 1, 0, "move(130,90 f1 n12 -1,-1);"},
        {1, 0, 0, "stop;move(130,90 f0 n12 -1,-1);"},
        {2, 1, 0, "move(130,90 f1 n5 -1,-1);"},
        // The facing point is the click reflected through the anchor.
        {2, 1, 1, "markers(100,100 f0 n5 70,110);move(100,100 f1 n5 70,110);"},
        {0, 1, 1, ""},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        Select(c.selected);
        m_app->m_pScreenWorld->m_nOrderFlag = c.orderFlag;
        m_area->m_formationDrag = c.formationDrag;
        // Reset for each row, because a repeated click on the remembered point would not count as
        // a new order.
        m_game->m_lastOrderPoint = CPoint(-1, -1);
        m_game->m_nLastOrderObject = 9;
        m_game->m_group.m_bGroupChanged = 1;
        m_object->OnLeftClick(CPoint(130, 90));
        EXPECT_EQ(Orders(), c.orders) << c.selected << " " << c.orderFlag << " " << c.formationDrag;
        EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(130, 90));
        EXPECT_EQ(m_game->m_nLastOrderObject, -1);
        EXPECT_EQ(m_game->m_group.m_bGroupChanged, 0);
    }

    // The same point again with no order pending is not a new order; with
    // one pending it is.
    m_game->m_group.RemoveAll();
    Select(1);
    m_game->m_group.m_bGroupChanged = 0;  // selecting marks the group changed
    // The loop's last click left (130,90) as the remembered point, so this one is a repeat.
    m_object->OnLeftClick(CPoint(130, 90));
    EXPECT_EQ(Orders(), "");
    m_game->m_group.m_bGroupChanged = 1;
    m_object->OnLeftClick(CPoint(130, 90));
    // The drag flag is still 1 from the last row, but a single creature gets a plain move and no
    // markers.
    EXPECT_EQ(Orders(), "move(130,90 f1 n12 -1,-1);");
}

TEST_F(CGameObjectPointerTest, ClicksDuringAPickConfirmOrCancelIt)
{
    Select(2);
    m_game->m_nCurrentFormation = 3;
    m_area->m_formationAnchor = CPoint(40, 60);
    auto startPick = [&](int16_t mode) {
        m_game->m_nActionMode = mode;
        m_game->m_nActionTargetCount = 2;
        m_game->m_lstActionObjects.AddTail(static_cast<void*>(nullptr));
        // The list holds heap points, so whatever empties it also has to delete them.
        m_game->m_lstActionPoints.AddTail(new CPoint(1, 2));
        m_game->m_cButtonArray.m_nActiveFunction = 7;
        m_game->m_lastOrderPoint = CPoint(5, 5);
        m_game->m_nLastOrderObject = 8;
        m_area->m_formationDrag = 1;
    };
    // A pick has ended only when mode, target count, both lists and the active button are all
    // reset; a single leftover makes this false.
    auto pickEnded = [&] {
        return m_game->m_nActionMode == 0 && m_game->m_nActionTargetCount == 0 &&
               m_game->m_lstActionObjects.IsEmpty() && m_game->m_lstActionPoints.IsEmpty() &&
               m_game->m_cButtonArray.m_nActiveFunction == CVasButtonArray::kFunctionEmpty;
    };

    // Mode 3: the formation move goes to the anchor and the pick ends.
    startPick(3);
    m_object->OnLeftClick(CPoint(70, 70));
    // The order goes to the anchor (40,60) and not to the clicked (70,70), with the current
    // formation 3.
    EXPECT_EQ(Orders(), "formation(40,60 f0 n3 -1,-1);");
    EXPECT_TRUE(pickEnded());
    EXPECT_EQ(m_area->m_formationDrag, 0);
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    EXPECT_EQ(m_game->m_nLastOrderObject, -1);

    // Mode 2: only the last order is forgotten; mode 1: nothing.
    startPick(2);
    m_object->OnLeftClick(CPoint(70, 70));
    EXPECT_EQ(Orders(), "");
    EXPECT_EQ(m_game->m_nActionMode, 2);
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    EXPECT_EQ(m_game->m_nLastOrderObject, -1);
    // The mode 2 click did not end its pick, so this adds a second entry to each list.
    startPick(1);
    m_object->OnLeftClick(CPoint(70, 70));
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(5, 5));
    EXPECT_EQ(Orders(), "");

    // A right click cancels an ability or item pick, never a formation
    // confirmation.
    for (int16_t mode : {1, 2, 3}) {
        startPick(mode);
        m_object->OnRightClick(CPoint(70, 70));
        // Mode 3 comes last because its pick stays open, and its entries are cleared by the lines
        // after the loop.
        EXPECT_EQ(pickEnded(), mode != 3) << mode;
    }
    m_game->m_nActionMode = 0;
    m_game->m_lstActionObjects.RemoveAll();
    // Removing a pointer from the list does not free what it points to, so the points are deleted
    // one by one. The object list holds nulls and needs no such care.
    while (!m_game->m_lstActionPoints.IsEmpty())
        delete static_cast<CPoint*>(m_game->m_lstActionPoints.RemoveHead());
}

TEST_F(CGameObjectPointerTest, HoveringShowsThePointerOfThePickMode)
{
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    // With no pick, the pointer depends on whether anything is selected. In modes 1 and 2 a
    // pending cursor number is shown as it is, and 255 stands for none, which gives 20 in mode 1.
    // Mode 3 shows 16.
    const struct {
        int16_t mode;
        int selected;
        uint8_t pending;
        int32_t expected;
    } cases[] = {
        {0, 1, 255, 4}, {0, 0, 255, 0}, {1, 0, 38, 38}, {1, 0, 255, 20}, {2, 0, 42, 42}, {3, 0, 255, 16},
    };
    for (const auto& c : cases) {
        m_game->m_group.RemoveAll();
        Select(c.selected);
        m_game->m_nActionMode = c.mode;
        m_game->m_nCursorNumber = c.pending;
        // 2 is not the expected value of any row, so a SetCursor that did nothing would be
        // noticed.
        cursor->SetCursor(2, true, -1);
        m_object->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.expected) << c.mode << " " << int(c.pending);
    }
    // An item use without a cursor of its own shows the item's icon.
    m_game->m_nActionMode = 2;
    m_game->m_nCursorNumber = 255;
    m_game->m_pickIconResRef = "IPOTN01";
    // Set to 2 again, so the 0 checked below must come from the object's own call.
    cursor->SetCursor(2, true, -1);
    m_object->SetCursor(0);
    // The test install has no such icon, so the cursor falls back from the
    // custom icon to its plain pointer.
    EXPECT_EQ(cursor->m_nCurrentCursor, 0);
    // Any other mode leaves the pointer alone.
    m_game->m_nActionMode = 9;
    cursor->SetCursor(2, true, -1);
    m_object->SetCursor(0);
    EXPECT_EQ(cursor->m_nCurrentCursor, 2);
}

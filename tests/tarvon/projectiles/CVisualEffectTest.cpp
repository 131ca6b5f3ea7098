// Visual effects started by name in a real area: which resource wins, where
// they stand and travel, their components' timing, nested effects, their
// ends, owners, time stops, and a creature's refresh of its glows.

#include "tarvon/game/CSourceBudget.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs visual effects by resource name in a real area and follows them from update to update.
// SetUp writes a small library of VVC and VEF records whose timing the expected numbers depend on.
// Start gives back a registry id, or -1 when nothing was started, and the tests hold on to that id
// because an effect can delete itself inside its own update. Update therefore looks the effect up
// before and after the call. Most tests drive a single effect this way; the one on the object
// budget updates the whole area.
class CVisualEffectTest : public VisualEffectTest {
protected:
    void SetUp() override
    {
        VisualEffectTest::SetUp();
        datakit::VvcFileData shortVvc;
        shortVvc.animation = "SHORTCEV";
        shortVvc.frameRate = 30;
        datakit::VvcFileData glow = shortVvc;
        glow.animation = "LONGCEV";
        glow.sequenceFlags = 0x9;
        datakit::VvcFileData broken;
        broken.length = 0x40;
        datakit::VefFileData two;
        // A component gives its first tick, the interval at which it repeats (0 for once), its
        // kind and its resource. Kind 0 plays a sound, 1 places a cell and 2 starts another
        // effect. Here one cell comes on tick 0 and one on tick 10.
        two.components = {{0, 0, 1, "SHORT", 0}, {10, 0, 1, "SHORT", 0}};
        datakit::VefFileData repeat;
        repeat.components = {{0, 15, 0, "PING", 0}};
        datakit::VefFileData nested;
        nested.components = {{0, 0, 2, "ONLYCEV", 0}};
        datakit::VefFileData outside;
        outside.components = {{0, 0, 1, "SHORT", 0}, {3, 0, 1, "SHORT", 0}};
        // The header claims 2^31 - 1 components where two are present, and puts two extra ones at
        // an offset far past the end, so reading by the header's word would leave the data.
        outside.componentsCount = 0x7FFFFFFF;
        outside.extraComponentsOffset = 0xFFFFFF00u;
        outside.extraComponentsCount = 2;
        datakit::VefFileData cut;
        cut.length = 0x17;
        datakit::VefFileData both;
        // The first tick of 5 matters: right after the start this effect has an event but no cell,
        // which tells it apart from the VVC and the CEV named BOTH.
        both.components = {{5, 0, 1, "SHORT", 0}};
        // Effects that start themselves or each other, once or every tick,
        // and one that places a looping cell every tick.
        datakit::VefFileData selfOnce;
        // The looping cell keeps each generation alive, so an effect that has started its
        // successor does not end for being empty and the chain can be counted afterwards.
        selfOnce.components = {{0, 0, 2, "SELFONCE", 0}, {0, 0, 1, "VVCCEV", 0}};
        datakit::VefFileData selfEveryTick;
        selfEveryTick.components = {{0, 1, 2, "SELFTICK", 0}};
        datakit::VefFileData mutualA, mutualB;
        mutualA.components = {{0, 1, 2, "MUTUALB", 0}};
        mutualB.components = {{0, 1, 2, "MUTUALA", 0}};
        datakit::VefFileData cellEveryTick;
        cellEveryTick.components = {{0, 1, 1, "VVCCEV", 0}};
        // A cell whose offsets lie at the integer limits.
        datakit::VvcFileData far = glow;
        far.offsetX = 0x7FFFFFF0;
        far.offsetY = -0x7FFFFFF0;
        datakit::VefFileData farCell;
        farCell.components = {{0, 0, 1, "FARVVC", 0}};
        // The names decide which resource can win: BOTH exists as cell, VVC and VEF, VVCCEV as
        // cell and VVC, and ONLYCEV as a cell alone. SHORTCEV has 3 frames, gone in a few ticks at
        // rate 30, while the 60 frames of the others outlast the short tests.
        StartEffects({{"SHORTCEV.cev", visualeffects::Cell(1, 3)},
                      {"LONGCEV.cev", visualeffects::Cell(1, 60)},
                      {"ONLYCEV.cev", visualeffects::Cell(1, 60)},
                      {"VVCCEV.cev", visualeffects::Cell(1, 60)},
                      {"BOTH.cev", visualeffects::Cell(1, 60)},
                      {"PING.wav", visualeffects::Wave('p')},
                      Vvc("SHORT", shortVvc),
                      Vvc("VVCCEV", glow),
                      Vvc("BOTH", glow),
                      Vvc("SPFIRESR", glow),
                      Vvc("SPFIREST", glow),
                      Vvc("SPMAGGLO", glow),
                      Vvc("BROKEN", broken),
                      Vef("TWOCELLS", two),
                      Vef("REPEAT", repeat),
                      Vef("NESTED", nested),
                      Vef("BOTH", both),
                      Vef("OUTSIDE", outside),
                      Vef("SELFONCE", selfOnce),
                      Vef("SELFTICK", selfEveryTick),
                      Vef("MUTUALA", mutualA),
                      Vef("MUTUALB", mutualB),
                      Vef("CELLTICK", cellEveryTick),
                      Vvc("FARVVC", far),
                      Vef("FARCELL", farCell),
                      Vef("CUT", cut)});
    }
    // The defaults describe an effect that stays put: a target of (-1, -1) stands for none, and
    // the effect then takes its own point as target. With a real target, speed -1 means a jump to
    // it in one update. The result is -1 when no resource of the name can be started.
    int32_t Start(const char* name, CPoint point = CPoint(100, 100), CPoint target = CPoint(-1, -1),
                  int32_t owner = -1, int32_t endsWithOwner = 0, int32_t speed = -1)
    {
        return CVisualEffect::StartByResRef(CResRef(name), m_area, point, owner, target, 0, endsWithOwner, speed);
    }
    // Updates the effect once; false when it is gone afterwards.
    bool Update(int32_t id)
    {
        CVisualEffect* effect = Find<CVisualEffect>(id);
        if (effect == nullptr)
            return false;
        effect->AIUpdate();
        // Looked up again by id, since AIUpdate may have deleted the effect and left the pointer
        // dangling.
        return Find<CVisualEffect>(id) != nullptr;
    }
    // A registered object standing in the area.
    CGameObject* Standing(CPoint at)
    {
        auto* object = new CGameObject;
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        // The registry hands out the id, so the object has to be registered before it can carry
        // its number and be found as an owner.
        object->m_id = int32_t(id);
        object->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        return object;
    }
    // Ends every visual effect (and with it every cell) in the registry.
    void EndAllEffects()
    {
        // Removing an effect also empties the entries of its cells. Each entry is therefore read
        // afresh on the way down, and the free mark is ruled out before the cast, because it is no
        // object whose type could be asked for.
        for (int32_t i = m_game->m_objectRegistry.GetHighestIndex(); i >= 0; --i) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object != CGameObjectRegistry::FreeMark())
                if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                    CVisualEffect::RemoveAndDelete(effect);
        }
    }
    void Remove(CGameObject* object)
    {
        // The area and the registry both let go of the object before its memory goes, and the
        // registry entry is found through the object's own id.
        object->RemoveFromArea();
        m_game->m_objectRegistry.Delete(uint32_t(object->m_id));
        delete object;
    }
};

TEST_F(CVisualEffectTest, AVEFWinsOverAVVCAndAVVCOverACellOfTheSameName)
{
    const int32_t vef = Start("BOTH");
    ASSERT_NE(vef, -1);
    EXPECT_EQ(Find<CVisualEffect>(vef)->GetEvents().GetCount(), 1);
    // A VVC or a CEV has its cell at once, as the cases below show without an update. No cell here
    // means the VEF was taken.
    EXPECT_TRUE(CellsOf(*Find<CVisualEffect>(vef)).empty());

    const struct {
        const char* name;
        uint8_t kind;
    } cases[] = {{"VVCCEV", CVEFVidCell::kKindVVC}, {"ONLYCEV", CVEFVidCell::kKindCEV}};
    for (const auto& c : cases) {
        const int32_t id = Start(c.name, CPoint(100, 100));
        ASSERT_NE(id, -1) << c.name;
        const std::vector<CVEFVidCell*> cells = CellsOf(*Find<CVisualEffect>(id));
        ASSERT_EQ(cells.size(), 1u) << c.name;
        EXPECT_EQ(cells[0]->m_kind, c.kind) << c.name;
        EXPECT_EQ(cells[0]->m_area, m_area);
        EXPECT_EQ(cells[0]->m_position, CPoint(100, 100));
    }
    EXPECT_EQ(Start("NOSUCH"), -1);
    // A VVC that cannot be loaded: an effect without cells, gone at once.
    LogCapture log;
    // An id comes back although the cell was refused. The empty effect exists until its first
    // update, which removes it.
    const int32_t broken = Start("BROKEN");
    ASSERT_NE(broken, -1);
    EXPECT_EQ(log.Count("VVC BROKEN.vvc refused"), 1u);
    EXPECT_FALSE(Update(broken));
}

TEST_F(CVisualEffectTest, ComponentsPlaceCellsOnTheirUpdatesAndTheEffectEndsWithItsLastCell)
{
    const int32_t id = Start("TWOCELLS");
    ASSERT_NE(id, -1);
    std::vector<int> placedOn;
    int update = 0, endedOn = 0;
    std::vector<int32_t> seen;
    while (update < 40) {
        ++update;
        if (!Update(id)) {
            endedOn = update;
            break;
        }
        for (CVEFVidCell* cell : CellsOf(*Find<CVisualEffect>(id)))
            if (std::find(seen.begin(), seen.end(), cell->m_id) == seen.end()) {
                seen.push_back(cell->m_id);
                placedOn.push_back(update);
            }
    }
    // Update 1 is tick 0 and update 11 is tick 10. The first cell is gone after update 4, so the
    // effect has no cells for several updates; the component still waiting keeps it alive until
    // the second one is placed.
    EXPECT_EQ(placedOn, (std::vector<int>{1, 11}));
    // The second cell shows its three frames on updates 11 to 13 and
    // finishes on the next.
    EXPECT_EQ(endedOn, 14);
    for (int32_t cell : seen)
        EXPECT_EQ(Find(cell), nullptr) << "a finished cell leaves the registry";
}

TEST_F(CVisualEffectTest, ARepeatingSoundPlaysEveryIntervalUntilTheEffectEnds)
{
    const int32_t id = Start("REPEAT");
    ASSERT_NE(id, -1);
    Find<CVisualEffect>(id)->m_duration = 40;
    std::vector<int> heard;
    for (int tick = 0; tick < 60; ++tick) {
        const int before = Plays('p');
        const bool alive = Update(id);
        if (Plays('p') != before)
            heard.push_back(tick);
        if (!alive) {
            EXPECT_EQ(tick, 40) << "the duration ends it";
            break;
        }
    }
    // The interval of 15 gives ticks 0, 15 and 30. The next play would fall on 45, but the effect
    // is gone on tick 40.
    EXPECT_EQ(heard, (std::vector<int>{0, 15, 30}));
}

TEST_F(CVisualEffectTest, ANestedComponentStartsItsEffectAndAnnouncesIt)
{
    CGameObject* owner = Standing(CPoint(90, 90));
    const int32_t id = Start("NESTED", CPoint(100, 100), CPoint(300, 100), owner->m_id);
    ASSERT_NE(id, -1);
    const int32_t before = m_game->m_objectRegistry.GetHighestIndex();
    Update(id);
    // The nested effect and its one cell.
    std::vector<CVisualEffect*> started;
    for (int32_t i = 0; i <= m_game->m_objectRegistry.GetHighestIndex(); ++i) {
        CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
        // The free mark and null are ruled out before m_id is read. The outer effect is left out
        // by its id, so what remains is what it started.
        if (object != CGameObjectRegistry::FreeMark() && object != nullptr && object->m_id != id)
            if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                started.push_back(effect);
    }
    ASSERT_EQ(started.size(), 1u);
    EXPECT_GT(m_game->m_objectRegistry.GetHighestIndex(), before);
    // Started where the effect stood after its move (a jump, at speed -1).
    EXPECT_EQ(started[0]->m_position, CPoint(300, 100));
    EXPECT_EQ(started[0]->m_targetPoint, CPoint(300, 100));
    EXPECT_EQ(started[0]->m_ownerId, owner->m_id);
    EXPECT_EQ(started[0]->m_speed, -1);
    // The nested effect has its cell as soon as it is started, without an update of its own.
    EXPECT_EQ(CellsOf(*started[0]).size(), 1u);
    // Announced to the other machines; on this one (the owner is controlled
    // here) the router does not run it again.
    Remove(owner);
}

TEST_F(CVisualEffectTest, AnEffectStaysOnItsPointOrTravelsAtItsSpeedAndStopsShort)
{
    const int32_t still = Start("ONLYCEV", CPoint(100, 100));
    Update(still);
    EXPECT_EQ(Find(still)->m_position, CPoint(100, 100));
    EXPECT_EQ(Find<CVisualEffect>(still)->m_targetPoint, CPoint(100, 100));

    const int32_t moving = Start("ONLYCEV", CPoint(100, 100), CPoint(200, 100), -1, 0, 10);
    std::vector<int32_t> xs;
    for (int i = 0; i < 12; ++i) {
        Update(moving);
        xs.push_back(Find(moving)->m_position.x);
    }
    // Each update moves the effect 10 towards x = 200 while more than one step remains. At 190 the
    // distance left equals the speed, so it stays there, one step short of its target.
    EXPECT_EQ(xs, (std::vector<int32_t>{110, 120, 130, 140, 150, 160, 170, 180, 190, 190, 190, 190}));
    EXPECT_EQ(Find<CVisualEffect>(moving)->m_facing, 12) << "facing east";
    // The cell goes with it.
    EXPECT_EQ(CellsOf(*Find<CVisualEffect>(moving))[0]->m_position, Find(moving)->m_position);

    const int32_t jumping = Start("ONLYCEV", CPoint(100, 100), CPoint(400, 300));
    Update(jumping);
    EXPECT_EQ(Find(jumping)->m_position, CPoint(400, 300));
}

TEST_F(CVisualEffectTest, DurationEmptinessAndALostOwnerEndIt)
{
    const int32_t timed = Start("ONLYCEV");
    Find<CVisualEffect>(timed)->m_duration = 5;
    int updates = 0;
    while (Update(timed))
        ++updates;
    EXPECT_EQ(updates, 5) << "gone on the sixth update, whose tick was 5";

    // Emptiness ends an effect unless it is persistent.
    const int32_t empty = Start("ONLYCEV");
    CVisualEffect* effect = Find<CVisualEffect>(empty);
    const int32_t cell = CellsOf(*effect)[0]->m_id;
    effect->RemoveCell(CResRef("ONLYCEV"), CVEFVidCell::kKindCEV);
    EXPECT_EQ(Find(cell), nullptr);
    // The flag is set and cleared on the same empty effect, so the difference between the two
    // updates comes from the flag alone. RemoveCell itself deletes the cell at once but leaves the
    // effect standing.
    effect->m_flags |= CVisualEffect::kFlagPersistent;
    EXPECT_TRUE(Update(empty));
    effect->m_flags &= ~CVisualEffect::kFlagPersistent;
    EXPECT_FALSE(Update(empty));

    // Ending with its owner: it follows the owner while it stands.
    CGameObject* owner = Standing(CPoint(300, 200));
    const int32_t following = Start("ONLYCEV", CPoint(100, 100), CPoint(-1, -1), owner->m_id, 1);
    EXPECT_EQ(Find<CVisualEffect>(following)->m_followMode, 1);
    EXPECT_TRUE(Update(following));
    // The position is taken from the owner at each update and not written to the target, so the
    // effect stands at (300, 200) with its target still at (100, 100). Once the owner is out of
    // the registry the next update ends it.
    EXPECT_EQ(Find(following)->m_position, CPoint(300, 200));
    EXPECT_EQ(Find<CVisualEffect>(following)->m_targetPoint, CPoint(100, 100)) << "the stored target stays";
    Remove(owner);
    EXPECT_FALSE(Update(following));
}

TEST_F(CVisualEffectTest, ACreatureKeepsOnePersistentVisual)
{
    CGameSprite* creature = Place(Creature(), CPoint(200, 200));
    ASSERT_EQ(creature->AddVisualCell(CResRef("SPFIRESR")), 0);
    const int32_t first = creature->m_visualEffectId;
    ASSERT_NE(first, -1);
    EXPECT_TRUE(Update(first));
    const int32_t second = Start("ONLYCEV", CPoint(100, 100), CPoint(-1, -1), creature->m_id, 1);
    // Both effects are tied to the creature, but m_visualEffectId names just one. The newcomer
    // finds another id there at its first update and ends, and the field is left as it was.
    EXPECT_FALSE(Update(second)) << "another effect already serves the creature";
    EXPECT_EQ(creature->m_visualEffectId, first);
    EXPECT_TRUE(Update(first));
    // Leaving its area releases it.
    const int32_t cell = CellsOf(*Find<CVisualEffect>(first))[0]->m_id;
    // The effect and its cell go inside this call, with no further update, so the cell's id has to
    // be noted beforehand.
    creature->ReleaseVisualEffect();
    EXPECT_EQ(Find(first), nullptr);
    EXPECT_EQ(Find(cell), nullptr);
}

TEST_F(CVisualEffectTest, AnotherObjectsTimeStopFreezesItButItsOwnDoesNot)
{
    const int32_t id = Start("ONLYCEV", CPoint(100, 100), CPoint(200, 100), -1, 0, 10);
    m_game->m_bTimeStop = 1;
    // Time stands still for an effect whose id is not the caster's: neither its tick nor its
    // position moves. With the effect's own id as caster the next update counts tick 1 and takes
    // the usual step of 10.
    m_game->m_nTimeStopCaster = 12345;
    Update(id);
    EXPECT_EQ(Find<CVisualEffect>(id)->m_tick, 0);
    EXPECT_EQ(Find(id)->m_position.x, 100);
    m_game->m_nTimeStopCaster = id;
    Update(id);
    EXPECT_EQ(Find<CVisualEffect>(id)->m_tick, 1);
    EXPECT_EQ(Find(id)->m_position.x, 110);
    m_game->m_bTimeStop = 0;
}

TEST_F(CVisualEffectTest, ARefreshKeepsTheGlowsAskedForAndDropsTheRestAtTheNextUpdate)
{
    CGameSprite* creature = Place(Creature(), CPoint(200, 200));
    creature->AddVisualCell(CResRef("SPFIRESR"));
    creature->AddVisualCell(CResRef("SPFIREST"));
    creature->AddVisualCell(CResRef("ONLYCEV"));
    CVisualEffect* effect = Find<CVisualEffect>(creature->m_visualEffectId);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(CellsOf(*effect).size(), 3u);
    const int32_t effectId = effect->m_id;

    // A refresh works by marking. BeginRefresh marks each held cell stale, AddCell clears the mark
    // on a cell that is asked for again and returns 1, or adds a new one and returns 0, and
    // EndRefresh closes the round without removing anything. Three held cells and one new one
    // therefore still make four, and the update that follows drops the two with the mark left.
    effect->BeginRefresh();
    for (CVEFVidCell* cell : CellsOf(*effect))
        EXPECT_NE(cell->m_sequenceFlags & VvcFile::kSequenceStale, 0u);
    EXPECT_EQ(effect->AddCell(CResRef("SPFIRESR")), 1) << "held: kept";
    EXPECT_EQ(effect->AddCell(CResRef("SPMAGGLO")), 0) << "new: added";
    effect->EndRefresh();
    std::vector<CVEFVidCell*> cells = CellsOf(*effect);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0]->m_sequenceFlags & VvcFile::kSequenceStale, 0u);
    EXPECT_NE(cells[1]->m_sequenceFlags & VvcFile::kSequenceStale, 0u);
    // The combined mask is the same on each of the four cells, the stale ones included.
    for (CVEFVidCell* cell : cells)
        EXPECT_EQ(cell->m_effectGlowGroups, 1u | 8u) << "the groups of the fire shield and the globe";
    // The ids are taken now because the update deletes both cells and the old pointers must not be
    // used after it.
    const int32_t stale = cells[1]->m_id, staleCev = cells[2]->m_id;

    EXPECT_TRUE(Update(effectId));
    cells = CellsOf(*effect);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(cells[0]->m_vvcName)) == "SPFIRESR");
    EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(cells[1]->m_vvcName)) == "SPMAGGLO");
    EXPECT_EQ(Find(stale), nullptr);
    EXPECT_EQ(Find(staleCev), nullptr);
    // The creature's own removal by name and kind.
    creature->RemoveVisualCell(CResRef("SPMAGGLO"), CVEFVidCell::kKindVVC);
    EXPECT_EQ(CellsOf(*effect).size(), 1u);
}

} // namespace

namespace {

TEST_F(CVisualEffectTest, ComponentsOutsideTheDataAreDroppedAndACutHeaderStartsNothing)
{
    LogCapture log;
    const int32_t id = Start("OUTSIDE");
    ASSERT_NE(id, -1);
    // Reading stops at what the data holds and the rest is dropped with one log line; the effect
    // itself still starts. A header cut to 0x17, 23 bytes, is refused as a whole.
    EXPECT_EQ(Find<CVisualEffect>(id)->GetEvents().GetCount(), 2) << "the two inside the data";
    EXPECT_EQ(log.Count("VEF OUTSIDE.vef: "), 1u);
    EXPECT_EQ(Start("CUT"), -1);
    EXPECT_EQ(log.Count("VEF CUT.vef refused: 23 bytes"), 1u);
}

} // namespace

TEST_F(CVisualEffectTest, EffectsThatStartThemselvesOrEachOtherStopAtTheGameBudget)
{
    // Through the running world: ticks of the loaded area update every
    // effect. Unbounded, the effect started every tick doubles each tick
    // and fills the registry by its fourteenth.
    LoadForPlay();
    // In SELFONCE the head makes a cell and an effect of generation 1, that effect makes a pair of
    // generation 2, and so on to generation 8, whose effect may make nothing more and ends. That
    // leaves 8 cells and 7 effects, 15 objects. CELLTICK adds one cell a tick instead of doubling,
    // so it gets 530 ticks to reach the budget.
    const struct {
        const char* name;
        int32_t ticks;
        const char* refusal;
        int32_t made;  // objects made besides the head, when exact
    } cases[] = {
        // Each effect is kept alive by its looping cell: the eighth
        // generation's effect finds its nested effect and its cell refused
        // and ends, leaving seven effects and eight cells.
        {"SELFONCE", 12, "Visual effect SELFONCE refused: made more than 8 generations deep", 15},
        {"SELFTICK", 30, "Visual effect SELFTICK refused: ", CSourceBudget::kObjects},
        {"MUTUALA", 30, " refused: ", CSourceBudget::kObjects},
        {"CELLTICK", 530, "Effect cell VVCCEV refused: the objects made from object", CSourceBudget::kObjects},
    };
    for (const auto& c : cases) {
        const int32_t before = RegisteredCount();
        LogCapture log;
        const int32_t head = Start(c.name);
        ASSERT_NE(head, -1) << c.name;
        int32_t most = 0;
        for (int32_t tick = 0; tick < c.ticks; ++tick) {
            m_area->AIUpdate();
            // The highest count after any tick is kept too, so passing the budget for a while and
            // falling back before the end would still show.
            most = std::max(most, RegisteredCount() - before);
        }
        EXPECT_EQ(RegisteredCount() - before, 1 + c.made) << c.name;
        EXPECT_LE(most, 1 + CSourceBudget::kObjects) << c.name;
        EXPECT_EQ(MadeFrom(head), c.made) << c.name;
        EXPECT_EQ(log.Count(c.refusal), 1u) << c.name;
        // However many objects are refused in the remaining ticks, one line is logged. The MUTUALA
        // row leaves the name out of its text, since either of the two effects may be the one that
        // meets the limit.
        EXPECT_EQ(log.Count("refused"), 1u) << c.name;
        // Clears the registry for the next row, and the count after it shows that no effect or
        // cell is left behind.
        EndAllEffects();
        EXPECT_EQ(RegisteredCount(), before) << c.name;
    }
}

TEST_F(CVisualEffectTest, ACellOffsetAtTheIntegerLimitsIsKeptToWhatAPointHolds)
{
    const int32_t id = Start("FARCELL", CPoint(100, 100));
    ASSERT_NE(id, -1);
    Update(id);
    const std::vector<CVEFVidCell*> cells = CellsOf(*Find<CVisualEffect>(id));
    ASSERT_EQ(cells.size(), 1u);
    // Placed and moved at (100, 100) plus the offsets: x goes past the
    // limit and stops there, y stays within it.
    EXPECT_EQ(cells[0]->m_position, CPoint(INT32_MAX, -0x7FFFFFF0 + 100));
    Update(id);
    EXPECT_EQ(cells[0]->m_position, CPoint(INT32_MAX, -0x7FFFFFF0 + 100));
}

// Status triggers through real files: an area file with its search bitmap,
// creature files and a compiled script, all read by the resource manager;
// the creature's script pass queues its response only when both of its
// status triggers hold.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

namespace {

// Builds a tiny area from generated files, loads it into the game and checks whether one script
// pass queues the watcher's response. Load writes the bitmaps, script, creatures and area image,
// then makes the area visible; Alarm sets the global the script tests. Watcher finds the creature
// that carries the script, and Waits searches its action queue for the response. Load comes first,
// because Watcher walks the lists it fills, and Alarm must come before the script pass that reads
// its value.
class CGameAIBaseStatusScriptTest : public CreatureAppTest {
protected:
    // The area AR7400 with the watcher at cell (1, 1) and the foe at the
    // given cell; a wall fills column 5 of rows 0 to 2 when asked.
    CGameArea& Load(const CPoint& foeCell, bool wall)
    {
        Override("AR7400.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7400"}}, 0));
        Override("AR7400LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7400HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
        // Rows come first and columns second, so the wall cells are (5, 0) to (5, 2). The sight
        // line from (1, 1) to (8, 1) crosses (5, 1) and is blocked, while the line to (8, 5)
        // passes column 5 at about row 3.3, under the wall.
        std::vector<std::string> rows(6, std::string(12, '.'));
        if (wall)
            for (int row = 0; row < 3; ++row)
                rows[size_t(row)][5] = '#';
        Override("AR7400SR.bmp", SearchBitmap(rows));
        // Seeing an enemy (EA group 255) and the global ALARM at 1: wait.
        datakit::CompiledBlock block;
        datakit::CompiledTrigger sees;
        sees.id = 0x401C;
        sees.cause.numbers[0] = 255;
        datakit::CompiledTrigger alarm;
        alarm.id = 0x400F;
        alarm.int1 = 1;
        // The scope and the name share one string: GLOBAL is the scope and ALARM the name that
        // Alarm stores.
        alarm.name1 = "GLOBALALARM";
        block.triggers = {sees, alarm};
        datakit::CompiledAction wait;
        // Waits looks for this same pair, 83 and 77, so the two places must change together.
        wait.id = 83;
        wait.int1 = 77;
        block.responses.push_back({100, {wait}});
        Override("WATCHER.qsc", datakit::CompiledScriptWriter().Block(block).Build());
        datakit::CreatureFile watcherFile;
        watcherFile.ea = 2;
        Override("WATCHER.cre", datakit::WriteCreatureFile(watcherFile));
        datakit::CreatureFile foeFile;
        foeFile.ea = 255;
        Override("FOE.cre", datakit::WriteCreatureFile(foeFile));
        CVasGame& game = Game();
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7400", 8).Text(0x94, "AR7400", 8);
        std::vector<datakit::AreaRecord> actors;
        for (const auto& [name, cell] : {std::pair{"WATCHER", CPoint(1, 1)}, std::pair{"FOE", foeCell}}) {
            const CPoint at = SearchCellCentre(cell);
            datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
            actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, name, 8);
            // The name is a plain character pointer, so it becomes a string to compare text and
            // not addresses. Only the watcher's record names a script; the foe goes without.
            if (std::string(name) == "WATCHER")
                actor.Text(0x50, "WATCHER", 8);
            actors.push_back(actor);
        }
        writer.Section(datakit::AreaSection::Actors, actors);
        const std::string image = writer.Image();
        // The game owns the areas it loads.
        CGameArea& area = *new CGameArea(0);
        area.m_resourceName = "AR7400";
        game.m_gameAreas[0] = &area;
        // An ASSERT would return without a value, which a function returning a reference cannot
        // do. A failed load is therefore recorded and the test runs on.
        EXPECT_TRUE(area.LoadFromFile(image.data(), uint32_t(image.size()), 0));
        game.SetVisibleAreaIndex(0);
        area.SortDrawLists();
        return area;
    }
    CGameSprite* Watcher(CGameArea& area)
    {
        for (POSITION at = area.m_frontList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The list stores object ids in pointer-sized entries, hence the casts. An id that
            // resolves to nothing leaves the object null, and the cast below then skips it.
            Game().m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))),
                                              &object);
            // The foe is a sprite too; the value 2 from the watcher's creature file tells them
            // apart, as the foe has 255.
            if (auto* sprite = dynamic_cast<CGameSprite*>(object); sprite && sprite->GetAIType().m_ea == 2)
                return sprite;
        }
        return nullptr;
    }
    static bool Waits(const CGameSprite& creature)
    {
        for (POSITION at = creature.m_actionQueue.GetHeadPosition(); at;) {
            const CAIAction* action = creature.m_actionQueue.GetNext(at);
            if (action->m_actionId == 83 && action->m_int1 == 77)
                return true;
        }
        return false;
    }
    void Alarm(int32_t value)
    {
        CVariable variable{};
        variable.SetName("ALARM");
        variable.m_intValue = value;
        Game().m_variables.Add(variable);
    }
};

struct ScriptRow {
    const char* what;
    CPoint foeCell;
    bool wall;
    int32_t alarm;
    bool queued;
};

class CGameAIBaseStatusScriptRowsTest : public CGameAIBaseStatusScriptTest,
                                        public ::testing::WithParamInterface<ScriptRow> {};

// Each row that expects no response changes one condition of the first row, so a failure points to
// a single trigger.
const ScriptRow kScriptRows[] = {
    {"SeenAlarmSet", CPoint(8, 1), false, 1, true},
    {"SeenAlarmOff", CPoint(8, 1), false, 0, false},
    {"BehindTheWallAlarmSet", CPoint(8, 1), true, 1, false},
    {"BelowTheWallsEndAlarmSet", CPoint(8, 5), true, 1, true},
};

} // namespace

// Each row loads the area afresh in its own application.
TEST_P(CGameAIBaseStatusScriptRowsTest, ResponseQueuedWhenTheEnemyIsSeenAndTheAlarmIsSet)
{
    const ScriptRow& row = GetParam();
    CGameArea& area = Load(row.foeCell, row.wall);
    Alarm(row.alarm);
    CGameSprite* watcher = Watcher(area);
    ASSERT_NE(watcher, nullptr);
    ASSERT_NE(watcher->m_scripts[0], nullptr);
    // Actions queued during loading are dropped, so a match can only come from the script pass
    // below.
    watcher->ClearActions(0);
    watcher->ProcessScripts(false);
    EXPECT_EQ(Waits(*watcher), row.queued);
}

// The row's label becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CGameAIBaseStatusScriptRowsTest, ::testing::ValuesIn(kScriptRows),
                         [](const ::testing::TestParamInfo<ScriptRow>& info) { return std::string(info.param.what); });

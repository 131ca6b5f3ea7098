// The debug console's commands and the cheats, typed as Lua on the console
// object C of a running game: creatures, items and spells from the data
// kit's writers read by the resource manager, the message box, the router's
// local queue and the files the commands write.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ZipTransfer.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/ui/CLUAConsole.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstPack = 18;
constexpr int kPackSlots = 16;

// The test runs in the folder, as the game runs in its install.
class InFolder {
public:
    explicit InFolder(const std::string& path)
    {
        m_ok = getcwd(m_saved, sizeof m_saved) != nullptr && chdir(path.c_str()) == 0;
    }
    ~InFolder()
    {
        if (m_ok && chdir(m_saved) != 0)
            std::perror("chdir");
    }
    bool Ok() const { return m_ok; }

private:
    char m_saved[4096] = {};
    bool m_ok = false;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class CLUAConsoleTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        datakit::CreatureFile chicken;
        chicken.scriptName = "  Clucky";
        Override("CHICKDEF.CRE", datakit::WriteCreatureFile(chicken));
        Override("HEN.CRE", datakit::WriteCreatureFile(datakit::CreatureFile()));
        // A potion whose second ability counts its own charges, a scroll
        // with one ability.
        datakit::ItemFileData potion;
        potion.abilities.resize(2);
        potion.abilities[0].charges = 3;
        potion.abilities[1].charges = 7;
        for (const char* name : {"POTN08", "POTN20", "ELIXIR"})
            Override(std::string(name) + ".ITM", datakit::ItemFile(potion));
        datakit::ItemFileData scroll;
        scroll.abilities.resize(1);
        scroll.abilities[0].charges = 1;
        Override("SCRLPET.ITM", datakit::ItemFile(scroll));
        Override("SPWI110.SPL", datakit::SpellFile(datakit::SpellFileData()));
        datakit::DialogFileWriter dialog;
        dialog.AddState({});
        for (const char* name : {"GREETER.DLG", "FAREWELL.DLG"})
            Override(name, dialog.Image());
        Override("BIRD.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                     {"data", std::string(600, '\x11')}}));
        // Two cell animations of one 30-frame cycle.
        for (const char* name : {"TWIRL.cev", "SPARKLE.cev"})
            Override(name, datakit::WriteSolidCevV1(1, 30, 2, 1));
        Override("ACTION.IDS", datakit::IdsWriter()
                                   .Entry(0, "NoAction()")
                                   .Entry(48, "MoveToPoint(P:Point*)")
                                   .Entry(83, "Wait(I:Seconds*)")
                                   .Build());
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        CreateLuaConsole(PellixGetLua());
        m_app->SelectEngine(m_world);
        m_first = Member(CPoint(60, 60));
        m_second = Member(CPoint(120, 60));
        m_game->m_group.Add(m_first);
        m_game->m_group.Add(m_second);
        m_app->m_router.DiscardMessages();
        ClearMessageBox();
    }
    CGameSprite* Member(const CPoint& at)
    {
        CGameSprite* creature = AddCreature(datakit::CreatureFile(), at);
        const int slot = m_game->m_nCharacters++;
        m_game->m_characters[slot] = creature->m_id;
        m_game->m_characterPortraits[slot] = creature->m_id;
        return creature;
    }
    void Lua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        const int top = lua_gettop(L);
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        EXPECT_EQ(lua_gettop(L), top) << chunk;
    }
    // The error a chunk raises; empty when it runs.
    std::string LuaError(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return error;
    }
    // The creatures of the area made from the resource.
    std::vector<CGameSprite*> MadeFrom(const char* name)
    {
        std::vector<CGameSprite*> found;
        // Objects join their draw list with the area's next update.
        for (const CPtrList* list : {&m_area->m_frontList, &m_area->m_flightList, &m_area->m_pendingAdd[0],
                                     &m_area->m_pendingAdd[2]})
            for (POSITION at = list->GetHeadPosition(); at;) {
                CGameObject* object = nullptr;
                const auto id = int32_t(reinterpret_cast<intptr_t>(list->GetNext(at)));
                if (m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess &&
                    object->GetObjectType() == CGameObject::kTypeCreature &&
                    static_cast<CGameSprite*>(object)->m_resRef == CResRef(name))
                    found.push_back(static_cast<CGameSprite*>(object));
            }
        return found;
    }
    // The items of the member's backpack as "NAME c1/c2/c3", empty slots
    // as "".
    std::vector<std::string> Pack(CGameSprite* creature)
    {
        std::vector<std::string> pack;
        for (int slot = kFirstPack; slot < kFirstPack + kPackSlots; ++slot) {
            CItem* item = creature->m_items[slot];
            pack.push_back(item ? std::string(item->m_resRef.GetResRefStr().GetString()) + " " +
                                      std::to_string(item->GetUsageCount(0)) + "/" +
                                      std::to_string(item->GetUsageCount(1)) + "/" +
                                      std::to_string(item->GetUsageCount(2))
                                : "");
        }
        while (!pack.empty() && pack.back().empty())
            pack.pop_back();
        return pack;
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                found.push_back(message);
        return found;
    }
    std::vector<int16_t> QueueOf(const CGameAIBase& object)
    {
        std::vector<int16_t> ids;
        for (POSITION at = object.m_actionQueue.GetHeadPosition(); at;)
            ids.push_back(object.m_actionQueue.GetNext(at)->m_actionId);
        return ids;
    }

    // The visual effects registered now.
    std::vector<CVisualEffect*> Effects() const
    {
        std::vector<CVisualEffect*> found;
        for (int32_t i = 0; i <= m_game->m_objectRegistry.GetHighestIndex(); ++i) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object != CGameObjectRegistry::FreeMark())
                if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                    found.push_back(effect);
        }
        return found;
    }
    CPoint ViewCentre() const
    {
        const CRect& view = m_area->m_view.m_viewRect;
        const CPoint at = m_area->m_view.GetViewPosition();
        return CPoint(at.x + view.Width() / 2, at.y + view.Height() / 2);
    }

    CGameSprite* m_first = nullptr;
    CGameSprite* m_second = nullptr;
};

// luaAuto.cfg runs on the console object after start-up; a broken one or
// none leaves the console made, the game running and the stack as found.
TEST_F(CLUAConsoleTest, TheStartUpFileRunsConsoleCommands)
{
    InFolder folder(m_install.Path());
    ASSERT_TRUE(folder.Ok());
    const std::string path = m_install.Path() + "/luaAuto.cfg";
    const struct {
        const char* file; // null: none
        int seen;         // the global SEEN after start-up, -1 absent
    } cases[] = {
        {"C:SetGlobal(\"SEEN\", \"GLOBAL\", 3)", 3},
        {"C:SetGlobal(\"SEEN\", \"GLOBAL\", 4) (((", -1},
        {nullptr, -1},
    };
    lua_State* L = PellixGetLua();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::remove(path.c_str());
        if (c.file)
            m_install.WriteFile("luaAuto.cfg", c.file);
        if (CVariable* seen = m_game->m_variables.Find("SEEN"))
            seen->m_intValue = -1;
        Lua("C = nil");
        const int top = lua_gettop(L);
        CreateLuaConsole(L);
        EXPECT_EQ(lua_gettop(L), top);
        const CVariable* seen = m_game->m_variables.Find("SEEN");
        EXPECT_EQ(seen ? seen->m_intValue : -1, c.seen);
        Lua("assert(tolua.type(C) == 'CLUAConsole', tolua.type(C))");
        // The game runs on.
        Frames(1);
        m_game->m_nPartyGold = 0;
        Lua("C:AddGold(7)");
        EXPECT_EQ(m_game->m_nPartyGold, 7u);
    }
    std::remove(path.c_str());
}

// GLOBAL, LOCALS of the creature under the pointer and a loaded area's
// variables, with the messages GetGlobal shows.
TEST_F(CLUAConsoleTest, GlobalsAreSetAndShownByScope)
{
    CGameSprite* hovered = m_second;
    auto value = [](const CVariableHash* table, const char* name) {
        const CVariable* variable = table ? table->Find(name) : nullptr;
        return variable ? variable->m_intValue : -1;
    };
    auto global = [&] { return value(&m_game->m_variables, "GOLD"); };
    auto local = [&] { return value(hovered->m_pLocalVariables, "MINE"); };
    auto door = [&] { return value(&m_area->m_variables, "DOOR"); };
    const struct {
        const char* what;
        std::function<void()> before;
        const char* chunk;
        std::vector<std::string> shown;
        std::function<int32_t()> value; // the variable afterwards, -1 absent
        int32_t expect;
    } rows[] = {
        {"a global shown", [&] { Lua("C:SetGlobal('gold', 'global', 40)"); }, "C:GetGlobal('gold', 'global')",
         {"Global: GOLD GLOBAL set to 40"}, global, 40},
        {"a global changed in place", nullptr, "C:SetGlobal('Gold', 'Global', 41)", {}, global, 41},
        {"a missing global", nullptr, "C:GetGlobal('X', 'GLOBAL')", {"Global: X GLOBALDoes not exist"},
         [&] { return value(&m_game->m_variables, "X"); }, -1},
        {"LOCALS with nothing under the pointer", [&] { m_area->m_hoverObjectId = -1; },
         "C:SetGlobal('mine', 'LOCALS', 5) C:GetGlobal('mine', 'LOCALS')", {"Global: MINE LOCALS"}, local, -1},
        {"LOCALS of the creature under the pointer", [&] { m_area->m_hoverObjectId = hovered->m_id; },
         "C:SetGlobal('mine', 'locals', 5) C:GetGlobal('MINE', 'LOCALS')", {"Global: MINE LOCALS set to 5"}, local,
         5},
        {"a loaded area", nullptr, "C:SetGlobal('door', 'arworld', 2) C:GetGlobal('door', 'ARWORLD')",
         {"Global: DOOR ARWORLD set to 2"}, door, 2},
        {"an area not loaded", nullptr, "C:SetGlobal('door', 'ARNONE', 9) C:GetGlobal('door', 'ARNONE')",
         {"Global: DOOR ARNONE"}, door, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.before)
            row.before();
        ClearMessageBox();
        Lua(row.chunk);
        EXPECT_EQ(MessageBoxLines(), row.shown);
        EXPECT_EQ(row.value(), row.expect);
    }
}

// Items go into the first free backpack slot of the first member that has
// one (or of the member named), with the charges given; a zero count of an
// ability is its own charge count.
TEST_F(CLUAConsoleTest, ItemsGoIntoTheFirstFreeBackpackSlot)
{
    Lua("C:CreateItem('NOSUCH')");
    EXPECT_EQ(MessageBoxLastLine(), "Error File NOSUCH does not exist\n");
    EXPECT_EQ(Pack(m_first), std::vector<std::string>{});

    // The defaults: 1, 0, 0 and the first member; ability 1 counts its own
    // 7 charges, the potion has no third ability.
    Lua("C:CreateItem('ELIXIR')");
    EXPECT_EQ(Pack(m_first), std::vector<std::string>{"ELIXIR 1/7/0"});
    Lua("C:CreateItem('ELIXIR', 2)");
    EXPECT_EQ(Pack(m_first), (std::vector<std::string>{"ELIXIR 1/7/0", "ELIXIR 2/7/0"}));
    Lua("C:CreateItem('ELIXIR', 0, 4, 0, 1)");
    EXPECT_EQ(Pack(m_second), std::vector<std::string>{"ELIXIR 3/4/0"});
    // Past the party: nobody.
    Lua("C:CreateItem('ELIXIR', 1, 0, 0, 5)");
    EXPECT_EQ(Pack(m_second).size(), 1u);

    // A full backpack is passed over; with every one full nothing happens.
    for (int slot = kFirstPack; slot < kFirstPack + kPackSlots; ++slot)
        if (!m_first->m_items[slot])
            m_first->m_items[slot] = new CItem(CResRef("SCRLPET"), 1, 0, 0, 0, 0);
    Lua("CLUACheats:new():FirstAid()");
    EXPECT_EQ(Pack(m_second), (std::vector<std::string>{"ELIXIR 3/4/0", "POTN08 5/7/0", "POTN20 5/7/0",
                                                        "SCRLPET 1/0/0"}));
    for (int slot = kFirstPack; slot < kFirstPack + kPackSlots; ++slot)
        if (!m_second->m_items[slot])
            m_second->m_items[slot] = new CItem(CResRef("SCRLPET"), 1, 0, 0, 0, 0);
    ClearMessageBox();
    Lua("C:CreateItem('ELIXIR')");
    EXPECT_EQ(Pack(m_first).size(), size_t(kPackSlots));
    EXPECT_EQ(MessageBoxLines(), std::vector<std::string>{});
}

// Creatures stand on the open cell nearest the view's centre, their script
// name an area variable; the cheats make them by name.
TEST_F(CLUAConsoleTest, CreaturesStandAtTheViewCentresNearestOpenCell)
{
    m_area->m_view.SetViewPosition(40, 30, false);
    const CPoint at = m_area->m_view.GetViewPosition();
    const CRect& view = m_area->m_view.m_viewRect;
    const CPoint cell((at.x + view.Width() / 2) / 16, (at.y + view.Height() / 2) / 12);
    const CPoint expected = m_area->m_searchMap.FindNearestOpenCell(cell, m_first->GetTerrainTable(),
                                                                    m_first->GetFootprintSize(), -1);
    Lua("C:CreateCreature('HEN')");
    const std::vector<CGameSprite*> hens = MadeFrom("HEN");
    ASSERT_EQ(hens.size(), 1u);
    EXPECT_EQ(hens[0]->m_position, CPoint(expected.x * 16, expected.y * 12));
    EXPECT_EQ(hens[0]->m_area, m_area);

    Lua("CLUACheats:new():TheGreatVormo()");
    const std::vector<CGameSprite*> chickens = MadeFrom("CHICKDEF");
    ASSERT_EQ(chickens.size(), 10u);
    const CVariable* named = m_area->m_scriptingNames.Find("CLUCKY");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_intValue, chickens.back()->m_id);

    ClearMessageBox();
    Lua("CLUACheats:new():ZherroAttacks() C:CreateCreature('NOSUCH')");
    EXPECT_EQ(MessageBoxLines(),
              (std::vector<std::string>{"Error File zherratt does not exist\n", "Error File NOSUCH does not exist\n"}));
}

// The commands that change one switch or counter of their owner, and those
// that must change nothing.
TEST_F(CLUAConsoleTest, SwitchesAndCountersTakeTheirValues)
{
    const struct {
        const char* chunk;
        std::function<bool()> holds;
    } rows[] = {
        {"C:SetWaterAlpha(300)", [] { return CAreaView::s_nOverlayAlpha == 255; }},
        {"C:SetWaterAlpha(90)", [] { return CAreaView::s_nOverlayAlpha == 90; }},
        {"C:EnableCheatKeys(0)", [&] { return m_world->m_bCheatKeys == 0; }},
        {"C:EnableCheatKeys()", [&] { return m_world->m_bCheatKeys == 1; }},
        {"C:AdvanceRealTime(30) C:AdvanceRealTime(12)", [&] { return m_game->m_nRealTime == 42; }},
        {"C:LogMessages(0)", [] { return CLUAConsole::s_bLogMessages == 0; }},
        {"C:LogMessages()", [] { return CLUAConsole::s_bLogMessages == 1; }},
        {"C:StrrefOn()", [] { return GameGetStringTable()->m_bStrrefOn; }},
        {"C:StrrefOff()", [] { return !GameGetStringTable()->m_bStrrefOn; }},
        {"C:CreateEngine(5) C:LogSet('x')", [&] { return m_app->GetActiveEngine() == m_world; }},
    };
    m_game->m_nRealTime = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chunk);
        Lua(row.chunk);
        EXPECT_TRUE(row.holds());
    }
    EXPECT_EQ(MessageBoxLines(), std::vector<std::string>{});
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}

// The spell is learnt through one add-effect message of opcode 147; the
// explore message names the visible area.
TEST_F(CLUAConsoleTest, SpellsAndExploringArePostedToTheRouter)
{
    Lua("C:AddSpell('SPWI110', 0)");
    const auto effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    const CGameEffect* effect = effects[0]->m_pEffect;
    EXPECT_EQ(effect->m_effectId, 147);
    EXPECT_EQ(effect->m_durationType, 1);
    EXPECT_EQ(effect->m_res, CResRef("SPWI110"));
    EXPECT_EQ(effects[0]->m_targetId, m_first->m_id);
    EXPECT_EQ(effects[0]->m_callerId, m_first->m_id);
    m_app->m_router.DiscardMessages();

    Lua("C:AddSpell('SPWI999')");
    EXPECT_EQ(MessageBoxLastLine(), "Error File SPWI999 does not exist\n");
    Lua("C:ExploreArea() CLUACheats:new():ExploreArea()");
    const auto explores = Queued<CMessageExploreArea>();
    ASSERT_EQ(explores.size(), 2u);
    EXPECT_EQ(std::string(explores[1]->m_areaName.GetString()), "ARWORLD");
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 0u);
}

// Typed actions are compiled and queued on the target in order; a line
// that does not compile shows its errors and queues nothing. Ulvo walks
// the selection to the point under the pointer.
TEST_F(CLUAConsoleTest, EvalQueuesCompiledActionsAndUlvoWalksTheSelection)
{
    LogCapture log;
    Lua("C:Eval('Wait(2)\\nMoveToPoint([30.40])', 1)");
    EXPECT_TRUE(log.Contains("eval: Wait(2)\nMoveToPoint([30.40])"));
    EXPECT_EQ(QueueOf(*m_second), (std::vector<int16_t>{83, 48}));
    EXPECT_EQ(m_second->m_actionQueue.GetTail()->m_point, CPoint(30, 40));

    m_area->m_hoverObjectId = m_first->m_id;
    Lua("C:Eval('Wait(3)')");
    EXPECT_EQ(QueueOf(*m_first), std::vector<int16_t>{83});

    ClearMessageBox();
    Lua("C:Eval('NoSuchAction(1)', 1)");
    const std::vector<std::string> marked = MessageBoxMarkedLines();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_NE(marked[0].find("Action Errors:"), std::string::npos) << marked[0];
    EXPECT_EQ(QueueOf(*m_second), (std::vector<int16_t>{83, 48}));

    const CRect& view = m_area->m_view.m_viewRect;
    m_app->m_lastMousePoint = CPoint(view.left + 50, view.top + 40);
    const CPoint world = m_area->m_view.ScreenToWorld(m_app->m_lastMousePoint);
    Lua("CLUACheats:new():Ulvo()");
    m_app->m_router.ProcessMessages();
    for (CGameSprite* member : {m_first, m_second}) {
        ASSERT_EQ(QueueOf(*member), std::vector<int16_t>{48});
        EXPECT_EQ(member->m_actionQueue.GetHead()->m_point, world);
    }
}

// The target's filled script slots are written as source files into the
// folder, which is made; a path leaving the working folder is refused.
TEST_F(CLUAConsoleTest, WriteScriptWritesEachFilledSlot)
{
    InFolder folder(m_install.Path());
    ASSERT_TRUE(folder.Ok());
    for (int slot : {0, 2}) {
        CScriptCompiler compiler;
        compiler.CompileScript("IF\nTHEN\nRESPONSE #100\nWait(1)\nEND\n");
        ASSERT_NE(compiler.m_script, nullptr);
        CAIScript* script = compiler.m_script;
        compiler.m_script = nullptr;
        script->m_resRef = slot == 0 ? CResRef("HENA") : CResRef("HENB");
        m_second->SetScript(slot, script);
    }
    m_second->SetResRef(CResRef("HEN"));
    Lua("C:WriteScript('dumped', 1)");
    EXPECT_EQ(MessageBoxLastLine(), "Wrote Sprite Scripts: HEN");
    for (const char* name : {"HENA", "HENB"}) {
        const std::string text = ReadFile(m_install.Path() + "/dumped/" + name + ".qsa");
        EXPECT_NE(text.find("Wait(1)"), std::string::npos) << name << ": " << text;
    }
    LogCapture log;
    ClearMessageBox();
    Lua("C:WriteScript('/tmp/console-out', 1) C:WriteScript('../out', 1) C:Exec('/etc/passwd')");
    EXPECT_EQ(log.Count("refused the path"), 3u);
    EXPECT_EQ(MessageBoxLines(), std::vector<std::string>{});
}

// A relative Lua file runs; one that does not load or run is logged once
// and leaves the stack as found. A mod's folder is packed into
// mod_staging/<name>.mod; a name or folder that is not a plain relative one
// is refused and nothing is packed.
TEST_F(CLUAConsoleTest, ExecRunsAFileAndWorkshopUploadPacksAFolder)
{
    InFolder folder(m_install.Path());
    ASSERT_TRUE(folder.Ok());
    m_install.WriteFile("scripts/count.lua", "execRuns = execRuns + 1");
    m_install.WriteFile("scripts/broken.lua", "execRuns = (");
    m_install.WriteFile("scripts/raises.lua", "error('raised here')");
    LogCapture log;
    Lua("execRuns = 0 C:Exec('scripts/count.lua') C:Exec('scripts/count.lua')");
    Lua("assert(execRuns == 2, execRuns)");
    Lua("C:Exec('scripts/broken.lua') C:Exec('scripts/raises.lua') C:Exec('scripts/none.lua')");
    for (const char* name : {"broken", "raises", "none"})
        EXPECT_EQ(log.Count(std::string("Exec: scripts/") + name + ".lua was not run"), 1u) << name;
    EXPECT_TRUE(log.Contains("raised here"));

    m_install.WriteFile("modsrc/readme.txt", "a mod");
    m_install.WriteFile("modsrc/art/icon.txt", "an icon");
    Lua("C:WorkshopUpload('mymod', 'modsrc')");
    ASSERT_EQ(ZipUnpackToFolder("mod_staging/mymod.mod", "unpacked", ZipUnsafeEntry::RefuseArchive),
              ZipUnpackResult::Complete);
    EXPECT_EQ(m_install.ReadFile("unpacked/readme.txt"), "a mod");
    EXPECT_EQ(m_install.ReadFile("unpacked/art/icon.txt"), "an icon");
    Lua("C:WorkshopUpload('../mymod', 'modsrc') C:WorkshopUpload('other', '/etc') "
        "C:WorkshopUpload('other', '../modsrc')");
    EXPECT_EQ(log.Count("WorkshopUpload: refused"), 3u);
    EXPECT_FALSE(std::ifstream(m_install.Path() + "/mod_staging/other.mod").good());
}

// The binding's defaults and argument checks, and new objects.
TEST_F(CLUAConsoleTest, TheBindingsCheckArgumentsAndGiveNewObjects)
{
    const struct {
        const char* chunk;
        const char* error; // the start of the error raised, "" none
    } rows[] = {
        {"C:AddGold()", "error in function 'AddGold'.\n     argument #2 is '[no object]'"},
        {"CLUACheats:Aurum()", "error in function 'Aurum'.\n     argument #1 is 'class CLUACheats'"},
        {"CLUAConsole.new(5)", "error in function 'new'."},
        {"C:CreateItem('ELIXIR', 'two')", "error in function 'CreateItem'.\n     argument #3"},
        {"C:PickDialog({'yes', 'no'})", ""},
        {"assert(CLUAConsole:new() ~= CLUAConsole:new())", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chunk);
        const std::string error = LuaError(row.chunk);
        if (*row.error)
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
    Lua("assert(debugResponseTable[2] == 'no' and debugResponseIndex == 1)");
    m_game->m_nPartyGold = 0;
    Lua("CLUACheats:new():Aurum()");
    EXPECT_EQ(m_game->m_nPartyGold, 500u);
}

// Whether a listed session asks for a password: bit 2 of its flags; a
// session that is not listed asks for none.
TEST_F(CLUAConsoleTest, ThePasswordFlagOfAListedSession)
{
    Lua("mp_sessions = {{flags = 3, password = 'x'}, {flags = 1}}");
    const struct {
        int index;
        int expect;
    } rows[] = {{1, 2}, {2, 0}, {3, 0}, {-1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        Lua("passwordReq = 99 Vastrium_GetPasswordRequired(" + std::to_string(row.index) + ")");
        Lua("assert(passwordReq == " + std::to_string(row.expect) + ", tostring(passwordReq))");
    }
}

using CLUAConsoleDeathTest = CLUAConsoleTest;

// The quit leaves the session before the program ends with its options
// saved.
TEST_F(CLUAConsoleDeathTest, TheQuitLeavesTheSessionFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program ends without taking the application down: the child
    // started for the quit does not count what it leaves as leaks.
    const char* outer = std::getenv("LSAN_OPTIONS");
    const std::string saved = outer ? outer : "";
    setenv("LSAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    Session(true);
    EXPECT_EXIT(luaL_dostring(PellixGetLua(), "Vastrium_ShutdownGame()"), ::testing::ExitedWithCode(0),
                "Shutdown: leaving the session first");
    if (outer)
        setenv("LSAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("LSAN_OPTIONS");
}

// A sound plays on channel 0 at the point under the pointer, one lower, at
// the volume given.
TEST_F(CLUAConsoleTest, SoundsPlayAtThePointUnderThePointer)
{
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    mixer.SetActiveArea(m_area);
    const CRect& view = m_area->m_view.m_viewRect;
    m_app->m_lastMousePoint = CPoint(view.left + 70, view.top + 50);
    const CPoint world = m_area->m_view.ScreenToWorld(m_app->m_lastMousePoint);
    Lua("C:PlaySound('BIRD')");
    EXPECT_EQ(mixer.IsChannelBusy(0), 1);
    int played = 0;
    for (const auto& [id, source] : al.sources) {
        if (source.plays == 0)
            continue;
        ++played;
        EXPECT_EQ(al.buffers.at(ALuint(source.buffer)).data.size(), 600u);
        // The frequency the command sets (22000 / 500) is replaced by the
        // wave's own rate when its buffer is filled.
        EXPECT_EQ(al.buffers.at(ALuint(source.buffer)).rate, 22050);
        if (source.relative == 0) {
            EXPECT_EQ(source.position[0], float(world.x));
            EXPECT_EQ(source.position[1], float(world.y + 1));
        }
    }
    EXPECT_EQ(played, 1);
    Lua("C:PlaySound('NOBIRD')");
    mixer.StopChannel(0);
    SoundSetMixer(nullptr);
}

// Every dialog is loaded for the creature under the pointer, named in the
// message box and followed by a redraw; with nothing there, none is.
TEST_F(CLUAConsoleTest, TheDialogTestLoadsEveryDialogForTheCreatureUnderThePointer)
{
    m_area->m_hoverObjectId = -1;
    m_app->m_bRenderPending = 0;
    Lua("C:TestAllDialog()");
    EXPECT_EQ(MessageBoxLines(), std::vector<std::string>{});
    EXPECT_EQ(m_app->m_bRenderPending, 0);

    m_area->m_hoverObjectId = m_first->m_id;
    Lua("C:TestAllDialog()");
    std::vector<std::string> lines = MessageBoxLines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"FAREWELL", "GREETER"}));
    EXPECT_EQ(m_app->m_bRenderPending, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

// An effect the console starts stands at the view centre and follows the
// creature under the pointer, 6 pixels a tick; a name no resource has, or
// one longer than a resource name, starts none.
TEST_F(CLUAConsoleTest, AConsoleEffectFollowsTheCreatureUnderThePointer)
{
    const CPoint centre = ViewCentre();
    CGameSprite* owner = AddCreature(datakit::CreatureFile(), CPoint(centre.x + 100, centre.y));
    ASSERT_EQ(owner->m_position, CPoint(centre.x + 100, centre.y));
    m_area->m_hoverObjectId = owner->m_id;
    for (const char* name : {"NOSUCH", "TWIRLTWIRL"}) {
        Lua(std::string("C:CreateVEFVidCell('") + name + "')");
        EXPECT_TRUE(Effects().empty()) << name;
    }
    Lua("C:CreateVEFVidCell('TWIRL')");
    const std::vector<CVisualEffect*> made = Effects();
    ASSERT_EQ(made.size(), 1u);
    CVisualEffect* effect = made[0];
    EXPECT_EQ(effect->m_position, centre);
    // The travelling position keeps y as 4/3 of it in 1/1024 units, so y
    // may come back one lower.
    effect->AIUpdate();
    EXPECT_EQ(effect->m_position.x, centre.x + 6);
    EXPECT_NEAR(effect->m_position.y, centre.y, 1);
    EXPECT_EQ(owner->m_visualEffectId, effect->m_id);
    effect->AIUpdate();
    EXPECT_EQ(effect->m_position.x, centre.x + 12);
}

// Every cell animation is named in the log and the first starts one effect
// at the view centre, which ends with its animation.
TEST_F(CLUAConsoleTest, EveryCellAnimationIsNamedAndTheFirstPlays)
{
    Lua("C:DisplayAllCEVFiles()");
    const std::vector<std::string> lines = MessageBoxLines();
    for (const char* name : {"TWIRL", "SPARKLE"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << name;
    const std::vector<CVisualEffect*> made = Effects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->m_position, ViewCentre());
    int ticks = 0;
    for (; ticks < 60 && !Effects().empty(); ++ticks)
        Effects()[0]->AIUpdate();
    EXPECT_TRUE(Effects().empty());
    EXPECT_GE(ticks, 30);
}

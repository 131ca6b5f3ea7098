#pragma once
// Dialogs over the real application: dialog files written with the data
// kit, creatures built from creature files and placed in an area, the
// game's compiler over identifier lists from the data kit, talk tables
// whose texts name their references, the headless Lua state, and the
// router's queue read back as the messages the dialog posted.
//
// Status triggers are not evaluated yet (each reads false), so the
// conditions meant to hold are negated ones: "!False()".

#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/IdsWriter.h"

#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

class DialogAppTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // A game in progress: its feedback reaches the message box.
        m_bGameInProgress = true;
        using datakit::IdsWriter;
        Override("TRIGGER.ids", IdsWriter()
                                    .Entry(0x4000, "True()", IdsWriter::kHex)
                                    .Entry(0x4001, "False()", IdsWriter::kHex)
                                    .Entry(0x4002, "Reputation(I:Value*)", IdsWriter::kHex)
                                    .Build());
        Override("ACTION.ids", IdsWriter()
                                   .Entry(61, "StartTimer(I:ID*,I:Time*)")
                                   .Entry(63, "Wait(I:Seconds*)")
                                   .Entry(86, "SetInterrupt(I:State*)")
                                   .Build());
        Override("OBJECT.ids", IdsWriter().Entry(1, "Myself").Build());
        Override("INSTANT.ids", IdsWriter().Entry(61, "StartTimer").Entry(86, "SetInterrupt").Build());
        WriteSelfNamingStrings(m_install, EngineRefs(), 64, Texts(), Sounds());
        Game();
        m_world = m_app->m_pScreenWorld;
        m_world->m_pDialog = &m_dialog;
        Game().m_options.m_bConfirmDialog = 1;
        m_area = &Area(std::vector<std::string>(40, std::string(60, '.')));
    }
    void TearDown() override
    {
        m_dialog.Clear();
        if (CMessageRouter* router = GameGetRouter())
            router->DiscardMessages();
        CreatureAppTest::TearDown();
    }
    // Texts of the talk table by reference (the others read "#n").
    virtual std::map<uint32_t, std::string> Texts() const
    {
        return {{1, "Warden"}, {2, "Traveller"}, {3, "Helper"}, {4, "Lantern"}};
    }
    virtual std::map<uint32_t, std::string> Sounds() const { return {}; }
    // The engine references the talk table carries (each reads its own hex).
    virtual std::vector<uint32_t> EngineRefs() const { return {0xF00000, 0xF00015, 0xF00016}; }

    void WriteDialog(const std::string& name, const datakit::DialogFileWriter& writer)
    {
        Override(name + ".dlg", writer.Image());
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // A creature named by a string reference, with a dialog, standing in
    // the test's area.
    CGameSprite& Creature(uint32_t nameRef, const std::string& dialog, const CPoint& at, uint8_t colorIndex = 0)
    {
        datakit::CreatureFile file;
        file.name = nameRef;
        file.dialog = dialog;
        file.portraitLarge = "PORT" + std::to_string(nameRef);
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_nColorIndex = colorIndex;
        Place(*sprite, *m_area, at);
        return *sprite;
    }

    // The messages waiting in the router's queue, oldest first.
    std::vector<CMessage*> Posted() const
    {
        std::vector<CMessage*> out;
        const CPtrList& queue = GameGetRouter()->GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<CMessage*>(queue.GetNext(pos)));
        return out;
    }
    std::vector<int> PostedSubtypes() const
    {
        std::vector<int> out;
        for (const CMessage* message : Posted())
            out.push_back(message->GetSubtype());
        return out;
    }
    template <class T>
    T* PostedAt(size_t index) const
    {
        const std::vector<CMessage*> posted = Posted();
        return index < posted.size() ? dynamic_cast<T*>(posted[index]) : nullptr;
    }
    void DropPosted() { GameGetRouter()->DiscardMessages(); }

    // The world screen's lines with a marker since the last call, as
    // "name|text|marker".
    std::vector<std::string> TakeLines()
    {
        std::vector<std::string> out;
        for (const CScreenWorld::CDialogLine& line : m_world->m_dialogLines)
            out.push_back(std::string(line.m_name.GetString()) + "|" + line.m_text.GetString() + "|"
                          + std::to_string(line.m_marker));
        m_world->m_dialogLines.clear();
        return out;
    }

    static void Lua(const char* chunk) { ASSERT_TRUE(LuaRunChunk(PellixGetLua(), chunk, "test")); }
    static std::string LuaString(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return value;
    }
    static int LuaType(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        const int type = lua_type(L, -1);
        lua_pop(L, 1);
        return type;
    }
    static int LuaLength(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        const int length = lua_istable(L, -1) ? int(lua_rawlen(L, -1)) : -1;
        lua_pop(L, 1);
        return length;
    }

    CGameDialog m_dialog;
    CScreenWorld* m_world = nullptr;
    CGameArea* m_area = nullptr;
};

/*
 * Gives a test the running application and shortcuts that write game state straight into its
 * members. SetUp has to run first, because it fills m_game and m_world and installs the Lua
 * recorders. A test then usually adds creatures, hands them to SetParty, exercises the game and
 * reads the outcome through the party arrays, Queued and LuaCalls. Those readers leave the queue
 * and the call list as they are, so a second read still sees the earlier entries.
 */
#pragma once
// The application with its engines, creatures registered in its game, areas
// in its slots, a session to join, menu functions that record their calls,
// and the message router's queue to read what was posted.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

class PartyTestFixture : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        WriteInstall();
        MakeWithEngines();
        // Both are read only after MakeWithEngines; they are shortcuts into m_app, and nothing
        // here deletes them.
        m_game = m_app->m_pGame;
        m_world = m_app->m_pScreenWorld;
        // Menu functions the game calls: each appends "name(args)" to calls.
        RunLua("calls = {}\n"
               "local function record(name) return function(...)\n"
               "  local args = {...}\n"
               "  for i = 1, select('#', ...) do args[i] = tostring(args[i]) end\n"
               "  calls[#calls + 1] = name .. '(' .. table.concat(args, ',') .. ')'\n"
               "end end\n"
               "clearCharacterSlot = record('clearCharacterSlot')\n"
               "buildQuestsTable = record('buildQuestsTable')\n"
               "showTextFlash = record('showTextFlash')\n"
               "highlightJournalButton = record('highlightJournalButton')\n");
    }

    // Files the engines read as they start (a talk table), written first.
    virtual void WriteInstall() {}

    // A creature of the game's registry whose live type names itself.
    CGameSprite* AddCreature(const char* name = "", uint8_t ea = 2)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        // Add writes the new id through its first argument, so m_id and the type's m_instance can
        // only be filled in after it.
        m_game->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        creature->m_sName = name;
        creature->m_aiObjectType.m_ea = ea;
        creature->m_aiObjectType.m_instance = creature->m_id;
        creature->m_subclassCounter = 1;
        return creature;
    }
    CGameArea* PutArea(int slot, const char* name = "AR0100")
    {
        // The same slot number goes to the area's constructor and to the array index, so the two
        // agree.
        auto* area = new CGameArea(uint8_t(slot));
        area->m_resourceName = name;
        m_game->m_gameAreas[slot] = area;
        return area;
    }
    // Members in join order, the portrait order the same.
    void SetParty(const std::vector<CGameSprite*>& members)
    {
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            // Slots past the last member get -1: two members fill slots 0 and 1 and empty the
            // rest. Pass at most kPartySlots members, since the count below takes the vector's
            // full size.
            const int32_t id = slot < int(members.size()) ? members[size_t(slot)]->m_id : -1;
            m_game->m_characters[slot] = id;
            m_game->m_characterPortraits[slot] = id;
        }
        m_game->m_nCharacters = int16_t(members.size());
    }
    // Going through uint32_t first stops a negative id from being sign-extended on a 64-bit build:
    // -1 is stored as 0xFFFFFFFF, and Ids turns it back into -1.
    static void* Element(int32_t id) { return reinterpret_cast<void*>(uintptr_t(uint32_t(id))); }
    static std::vector<int32_t> Ids(const CPtrList& list)
    {
        std::vector<int32_t> ids;
        // GetNext returns the element and moves the position on, so the loop has no step of its
        // own and ends at a null position.
        for (POSITION position = list.GetHeadPosition(); position;)
            ids.push_back(int32_t(uint32_t(reinterpret_cast<uintptr_t>(list.GetNext(position)))));
        return ids;
    }
    // Copies the whole array, so slots that SetParty left empty come back as -1 and belong in the
    // expected list.
    std::vector<int32_t> Characters() const { return {std::begin(m_game->m_characters), std::end(m_game->m_characters)}; }
    std::vector<int32_t> Portraits() const
    {
        return {std::begin(m_game->m_characterPortraits), std::end(m_game->m_characterPortraits)};
    }

    void JoinSession(bool host, int localSlot = -1)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        // Without localSlot the host sits in slot 0 and the guest in slot 1; a value of 0 or more
        // overrides that.
        SetLocalSlot(network, localSlot >= 0 ? localSlot : (host ? 0 : 1));
        // Cleared last, so that a test finds only packets sent after joining.
        network.ClearSentPackets();
    }

    // The messages waiting to run here, oldest first.
    template <class T>
    std::vector<T*> Queued() const
    {
        // The list holds untyped pointers, and dynamic_cast cannot start from void*, hence the
        // static_cast to CMessage first. The results still belong to the queue and must not be
        // deleted by the test.
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(position))))
                found.push_back(message);
        return found;
    }

    void RunLua(const char* chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_NE(L, nullptr);
        // A failed chunk leaves its error text on top of the Lua stack, which is what gets
        // printed. ASSERT returns from this helper only, so the calling test carries on.
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    }
    // The recorded menu calls, in order.
    std::vector<std::string> LuaCalls()
    {
        std::vector<std::string> out;
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "calls");
        const int n = int(lua_rawlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            // The text is copied before the pop, because Lua may collect a string once it is off
            // the stack. Each round pops its entry and the last pop removes the table, leaving the
            // stack as it was found.
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    static void LoadTable(C2DATable& table, const datakit::TwoDAWriter& writer)
    {
        const std::string text = writer.Build();
        table.LoadText(text.data(), text.size());
    }

    CVasGame* m_game = nullptr;
    CScreenWorld* m_world = nullptr;
};

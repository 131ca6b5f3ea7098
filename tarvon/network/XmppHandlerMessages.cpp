// The main thread's side of the lobby handler: the queued messages turned
// into the menus' session list (mp_sessions, mp_sessions_jid) and into the
// provider's events.
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/network/DPProviderJingle.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/network/LobbyRoomNames.h"
#include "tarvon/network/XmppHandler.h"

#include <lua.hpp>

namespace {

// mp_sessions_jid[jid] as a session index; 0 when absent.
int32_t SessionIndexOf(lua_State* L, const std::string& jid)
{
    // Leaves the Lua stack as it found it, whether or not the table or the field exists. Zero can
    // mean absent because AddSession numbers entries from 1.
    lua_getglobal(L, "mp_sessions_jid");
    int32_t index = 0;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, jid.c_str());
        if (lua_isnumber(L, -1))
            index = int32_t(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return index;
}

// A new mp_sessions entry for the room and mp_sessions_jid[jid] naming it.
int32_t AddSession(lua_State* L, const std::string& jid)
{
    // The entry is appended: with three sessions listed the new index is 4.
    const int32_t index = DPSessionListLength() + 1;
    lua_getglobal(L, "mp_sessions");
    lua_newtable(L);
    lua_pushstring(L, jid.c_str());
    lua_setfield(L, -2, "jid");
    // This pops the new entry, leaving mp_sessions on the stack for the pop that follows.
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
    lua_getglobal(L, "mp_sessions_jid");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal consumes the copy, so the new table itself stays on the stack for the
        // field set below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "mp_sessions_jid");
    }
    lua_pushinteger(L, index);
    lua_setfield(L, -2, jid.c_str());
    lua_pop(L, 1);
    return index;
}

void CallMenuFunction(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // A failing script leaves its error message on the stack, which is logged and popped; the
    // error does not reach the caller.
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        PellixLog("XmppHandler: %s failed: %s", name, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

}  // namespace

void XmppHandler::DrainMessages()
{
    if (!OnMainThread()) {
        PellixLog("XmppHandler: messages drained off the main thread are left queued");
        return;
    }
    std::deque<std::unique_ptr<LobbyMessage>> ready;
    {
        // Swapping the queue out keeps the lock short and lets a handler call Post without
        // deadlocking. Messages posted meanwhile wait for the next drain.
        std::lock_guard<std::mutex> lock(m_queueLock);
        ready.swap(m_queue);
    }
    for (const auto& message : ready) {
        switch (message->id) {
        case LobbyMessage::kRoomData:
            HandleRoomData(*message);
            break;
        case LobbyMessage::kRoomDetails:
            HandleRoomDetails(*message);
            break;
        case LobbyMessage::kPeerDisconnect:
            m_pProvider->OnPeerDisconnected(message->peer);
            break;
        case LobbyMessage::kPeerRoomSize:
            HandleRoomSize(*message);
            break;
        default:
            PellixLog("Orphaned message: %d", message->id);
            break;
        }
    }
}

void XmppHandler::HandleRoomData(const LobbyMessage& message)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    const std::string jid = message.room.Str();
    int32_t index = SessionIndexOf(L, jid);
    // The JID table can name an index whose session has gone from the list; the room then gets a
    // new entry and its JID is pointed there. An entry that was found is only tested, so its two
    // stack values are dropped.
    if (index == 0 || DPSessionPushEntry(index) == nullptr)
        index = AddSession(L, jid);
    else
        lua_pop(L, 2);
    DPSessionSetText(index, "name", message.name.c_str());
    DPSessionSetInt(index, "type", 2);
    DPSessionSetText(index, "version", LobbyRoomVersion(message.room.node()).c_str());
    // The time clearSessionsBefore compares: the provider's room-list clock.
    DPSessionSetInt(index, "updated_at", int32_t(PellixGetRealTicks()));
    // The details are requested last because their reply is stored only for a session already
    // listed.
    m_pProvider->RequestSessionDetails(index);
}

void XmppHandler::HandleRoomDetails(const LobbyMessage& message)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    const std::string jid = message.room.Str();
    const int32_t index = SessionIndexOf(L, jid);
    // The list may have changed while the request was under way, so details for an unlisted room
    // are dropped. The menu is rebuilt either way.
    if (index != 0 && DPSessionHasText(index, "jid")) {
        DPSessionSetText(index, "description", message.description.c_str());
        DPSessionSetInt(index, "players", message.count);
        const int32_t flags = DPSessionGetInt(index, "flags");
        // Bit 2 marks a password and is added to the bits already set: flags 1 become 3.
        DPSessionSetInt(index, "flags", message.passwordProtected ? (flags | 2) : flags);
        DPSessionSetText(index, "sessionIDString", jid.c_str());
    }
    CallMenuFunction(L, "connectionBuildGameList");
}

void XmppHandler::HandleRoomSize(const LobbyMessage& message)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    const int32_t index = SessionIndexOf(L, message.room.Str());
    // A room that is joined but not listed has no entry to update, so its size is ignored.
    if (index > 0)
        DPSessionSetInt(index, "players", message.count);
}

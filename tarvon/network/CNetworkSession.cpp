// The session side of the network object: the service providers, the
// session layer opened for hosting or joining, the host and join steps
// through the transport, the local player and the sessions the menus list
// in mp_sessions.
#include "tarvon/network/CNetwork.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/network/DPSessionTable.h"

#include <lua.hpp>

#include <cstdio>

namespace {

CString ListedText(lua_State* L, const char* key)
{
    lua_getfield(L, -1, key);
    CString text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

} // namespace

void CNetwork::EnumerateProviders()
{
    m_nProviders = 0;
    m_nCurrentProvider = -1;
    AddServiceProvider(kProviderDirect, "TCP/IP", true);
}

int CNetwork::AddServiceProvider(int32_t kind, const char* name, bool ready)
{
    if (m_nProviders >= kMaxProviders)
        return -1;
    CServiceProvider& provider = m_providers[m_nProviders];
    provider.m_nKind = kind;
    provider.m_bReady = ready ? 1 : 0;
    provider.m_name = name ? name : "";
    return m_nProviders++;
}

int32_t CNetwork::GetProviderConnectionKind(int index) const
{
    return index >= 0 && index < m_nProviders ? m_providers[index].m_nKind : -1;
}

bool CNetwork::SelectServiceProvider(int index)
{
    if (index < 0 || index >= m_nProviders)
        return false;
    m_nCurrentProvider = index;
    char chunk[48];
    snprintf(chunk, sizeof chunk, "mp_backend_type = %d", int(m_providers[index].m_nKind));
    GameLuaRun(chunk);
    return true;
}

bool CNetwork::HasServiceProvider() const
{
    return m_nCurrentProvider >= 0 && m_nCurrentProvider < m_nProviders && m_providers[m_nCurrentProvider].m_bReady;
}

void CNetwork::DeselectServiceProvider()
{
    m_nCurrentProvider = -1;
    m_bSessionOpen = 0;
}

bool CNetwork::OpenSession(int32_t bCreate)
{
    if (m_nCurrentProvider < 0)
        return false;
    m_bSessionOpen = 1;
    m_bCreateSession = bCreate ? 1 : 0;
    return true;
}

bool CNetwork::HostSession()
{
    if (!m_bSessionOpen) {
        PellixLog("Network: no session hosted: the session layer is not open");
        return false;
    }
    if (m_pTransport && !m_pTransport->Host(kSessionPort, m_nMaxPlayers)) {
        PellixLog("Network: no session hosted: port %d cannot be offered", int(kSessionPort));
        return false;
    }
    m_nSessionState = 1;
    m_bHosting = 1;
    m_nLocalSlot = 0;
    m_nHostSlot = 0;
    // The menus list the own session as the providers list the others.
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "mp_sessions");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setglobal(L, "mp_sessions");
        }
        lua_newtable(L);
        lua_pushnumber(L, double(m_nSessionFlags));
        lua_setfield(L, -2, "flags");
        lua_pushnumber(L, double(m_nMaxPlayers));
        lua_setfield(L, -2, "max_players");
        lua_pushstring(L, m_sSessionName.GetString());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, m_bHasPassword ? m_sSessionPassword.GetString() : "");
        lua_setfield(L, -2, "password");
        lua_pushstring(L, m_sSessionDescription.GetString());
        lua_setfield(L, -2, "description");
        lua_pushnumber(L, double(kSessionPort));
        lua_setfield(L, -2, "port");
        lua_rawseti(L, -2, int(lua_rawlen(L, -2)) + 1);
        lua_pop(L, 1);
    }
    return true;
}

int32_t CNetwork::JoinSession()
{
    if (!m_bSessionOpen || !m_pTransport)
        return kJoinFailed;
    const int32_t code = m_pTransport->Join(m_sAddress.GetString(), kSessionPort, m_sPlayerName.GetString(),
                                            m_bHasPassword ? m_sSessionPassword.GetString() : "");
    if (code != kJoined)
        return code;
    if (!IsMultiplayer()) {
        PellixLog("Network: the session layer reported a join but gave no session");
        return kJoinFailed;
    }
    return kJoined;
}

int32_t CNetwork::CreateLocalPlayer()
{
    if (!IsMultiplayer() || m_sPlayerName.IsEmpty())
        return kJoinFailed;
    // Compared as it will be stored: a long name matching another player's
    // only in its cut-off tail would otherwise pass as a new one.
    CString name = m_sPlayerName;
    if (name.GetLength() > kMaxNameLength - 1)
        name = name.Left(kMaxNameLength - 1);
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (slot != m_nLocalSlot && m_playerIds[slot] != 0 && m_playerNames[slot] == name)
            return kNameTaken;
    // A joined machine's id was given by the session layer; the host's own
    // player is the first.
    const uint32_t id = m_playerIds[m_nLocalSlot] != 0 ? m_playerIds[m_nLocalSlot] : uint32_t(m_nLocalSlot + 1);
    m_playerIds[m_nLocalSlot] = id;
    m_playerNames[m_nLocalSlot] = name;
    m_bActive[m_nLocalSlot] = 1;
    return 0;
}

int CNetwork::EnumeratePlayers(int32_t bActivate)
{
    if (bActivate)
        ActivatePendingPlayers();
    int active = 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (IsActive(slot))
            ++active;
    return active;
}

void CNetwork::ResetServiceProviderRecord()
{
    for (int i = 0; i < kGuidSize; ++i)
        m_applicationGuid[i] = kApplicationGuid[i];
    m_bGuidSet = 1;
    m_nMaxPlayers = kMaxPlayers;
    m_nSessionFlags = 0;
}

bool CNetwork::ActivatePendingPlayers()
{
    if (!IsMultiplayer() || !IsHosting())
        return false;
    bool activated = false;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_playerIds[slot] != 0 && !m_bActive[slot]) {
            m_bActive[slot] = 1;
            activated = true;
        }
    return activated;
}

bool CNetwork::SelectListedSession(int index)
{
    lua_State* L = DPSessionPushEntry(index);
    if (!L) {
        // The flags and password of a session chosen before must not carry
        // over to a join of another.
        ClearSessionSelection();
        return false;
    }
    m_nSelectedSession = index;
    lua_getfield(L, -1, "flags");
    m_nListedFlags = lua_isnumber(L, -1) ? uint32_t(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    m_sListedPassword = ListedText(L, "password");
    // The direct entry names its address; a listed one carries it apart
    // from its session name.
    const CString address = ListedText(L, index == 0 ? "name" : "address");
    if (!address.IsEmpty())
        m_sAddress = address;
    lua_pop(L, 2);
    return true;
}

void CNetwork::ClearSessionSelection()
{
    m_nSelectedSession = -1;
    m_nListedFlags = 0;
    m_sListedPassword.Empty();
}

void CNetwork::SetMaxPlayers(int count)
{
    if (count >= 1 && count <= kMaxPlayers)
        m_nMaxPlayers = count;
}

void CNetwork::RestartSilenceTimer(int nSlot, uint32_t now)
{
    if (nSlot >= 0 && nSlot < kMaxPlayers)
        m_lastHeard[nSlot] = now;
}

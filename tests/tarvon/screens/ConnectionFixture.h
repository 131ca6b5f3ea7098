#pragma once
// A started game with the connection and lobby screens reachable from Lua
// as their menus reach them: the bindings opened and the screens' menus
// loaded. Frames run the active screen's update and then its render, as
// the application's frame does.

#include "tests/tarvon/screens/SaveLoadFixture.h"

#include "pellix/app/CommandLine.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tests/support/InProcessProvider.h"

class ConnectionScreensTest : public SaveLoadScreensTest {
protected:
    std::vector<uint32_t> MoreEngineRefs() const override
    {
        return {0xF00366, 0xF00210, 0xF0044A, 0xF0035E, 0xF004D1, 0xF004D2, 0xF0044B,
                0xF003A5, 0xF00460, 0xF003CD, 0xF004A2, 0xF004D0};
    }
    void SetUp() override
    {
        SaveLoadScreensTest::SetUp();
        datakit::MenuTextWriter w;
        for (const char* name :
             {"CONNECTION", "CONNECTION_WAITING_FOR_PROVIDER", "CONNECTION_WAITING_FOR_SERVER", "CONNECTION_CREATE",
              "CONNECTION_IP", "CONNECTION_PASSWORD", "CONNECTION_PLAYERNAME", "CONNECTION_ERROR", "MULTIPLAYER",
              "MP_CHAT_OVERLAY"})
            w.Open("menu").Line(std::string("name '") + name + "'").Line("ignoreEsc").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_connection = m_app->m_pScreenConnection;
        m_lobby = m_app->m_pScreenMultiPlayer;
        m_net = &m_app->m_network;
        UseOwnTransport();
        // The player last used the direct provider, which is ready at once:
        // the screen does not wait for the online lobby's.
        WritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    }
    void TearDown() override
    {
        m_net->LeaveSession(0);
        m_net->SetTransport(nullptr);
        SaveLoadScreensTest::TearDown();
    }
    // The machine's TCP/IP provider connects within the process (a session
    // it hosts takes no port of this machine).
    void UseOwnTransport() { m_net->SetTransport(&m_wire.Provider(0)); }
    // One frame of the connection screen: its update, its render, then the
    // network's pump, as the application's frame runs them.
    void Frame()
    {
        m_connection->OnUpdate();
        m_connection->OnRender();
        m_net->PumpMessages();
    }
    // The screen entered from the start screen, its providers listed and
    // the remembered one waited for.
    void EnterAndList()
    {
        m_connection->EnterFromStartScreen();
        m_app->SelectEngine(m_connection);
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    void ParseArguments(const std::string& text)
    {
        std::string line = text;
        ::ParseCommandLine(line, m_app->m_startRequest);
    }
    int SelectDirect()
    {
        int32_t kind = 0;
        for (int i = 0; i < m_net->GetProviderCount(); ++i)
            if (m_net->GetProviderConnectionKind(i, &kind) && kind == CNetwork::kProviderDirect) {
                m_net->SelectServiceProvider(i);
                return i;
            }
        return -1;
    }
    double PopupText() const { return std::stod(LuaText("TEXT_popup_info")); }

    CScreenConnection* m_connection = nullptr;
    CScreenMultiPlayer* m_lobby = nullptr;
    CNetwork* m_net = nullptr;
    CInProcessNetwork m_wire{1};
};

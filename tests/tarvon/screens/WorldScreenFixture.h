#pragma once
// The world screen inside the real application: a game with an area loaded
// from files made by the data kit, the world screen made active by the
// tests, and frames run through the application's own tick and event pump.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/FrameRate.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTypes.h"
#include "tests/support/ShaderFolder.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MenuTextWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// An object of the area that counts the updates the area gives it.
class Counter : public CGameObject {
public:
    Counter() { m_type = CGameObject::kTypeContainer; }
    void AIUpdate() override { ++m_nUpdates; }
    int m_nUpdates = 0;
};

// A 4 x 4 tile area (256 x 256 pixels) of open, explored ground, visible in
// a running game whose world screen is not yet active.
class CScreenWorldTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The zoom limits are the process's, from the first view made: a
        // drawing test's small context before this one must not set them.
        CAreaView::ComputeZoomLimits(1024, 768);
        datakit::AreaFileWriter area;
        area.Header().Text(0x08, "ARWORLD", 8).Text(0x94, "ARWORLD", 8);
        Override("ARWORLD.ARE", area.Image());
        Override("ARWORLD.WED", datakit::WedFile({datakit::WedOverlay{4, 4, "ARWORLD"}}, 0));
        Override("ARWORLDLM.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("ARWORLDHT.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override("ARWORLDSR.BMP", datakit::WriteUniformBmp(16, 22, 4));
        AddFiles();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_world = m_app->m_pScreenWorld;
        m_area = m_game->LoadArea("ARWORLD", 255, 0, 0);
        ASSERT_NE(m_area, nullptr);
        m_game->SetVisibleAreaIndex(m_area->m_areaSlot);
        m_area->m_visibility.Init(256, 256);
        for (int y = 0; y < 256; y += 12)
            for (int x = 0; x < 256; x += 16)
                m_area->m_visibility.SetExplored(CPoint(x, y));
        m_game->m_bGameInProgress = 1;
        m_game->m_worldTime.m_gameTime = 1000;
        // A game whose first-game help was seen: it does not pause the
        // frames the tests run.
        if (!m_bTutorialSeen)
            return;
        CVariable shown{};
        shown.SetName("TutorialShown");
        shown.m_intValue = 1;
        m_game->m_variables.Add(shown);
    }
    // Further files of a test's install, written before the application
    // starts.
    virtual void AddFiles() {}
    void TearDown() override
    {
        m_game->m_group.RemoveAll();
        TarvonAppTest::TearDown();
    }
    // A session of two players on this machine's recording network: the
    // host in slot 0, a guest in slot 1; this machine is one of them.
    void Session(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
    }
    // The payloads this machine sent of one packet kind.
    std::vector<std::string> Sent(uint8_t major, uint8_t minor) const
    {
        std::vector<std::string> found;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            if (packet->m_major == major && packet->m_minor == minor)
                found.emplace_back(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
        }
        return found;
    }
    // A frame from another player, read by the real dispatcher.
    bool Deliver(int senderSlot, char major, char minor, const std::string& payload)
    {
        const std::string frame = std::string("\xFF", 1) + major + minor + payload;
        return GameGetMessenger()->DispatchFrame(senderSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    }
    // A creature of the file standing in the area at the point.
    CGameSprite* AddCreature(const datakit::CreatureFile& file, const CPoint& at)
    {
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0), 0, "DBG");
        EXPECT_NE(creature, nullptr);
        if (creature)
            creature->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        return creature;
    }
    template <class T>
    T* Register(T* object)
    {
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        return object;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_app->Tick();
    }
    void Key(uint32_t type, SDL_Keycode key)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        m_app->PumpEvents();
    }
    void Press(SDL_Keycode key) { Key(SDL_KEYDOWN, key), Key(SDL_KEYUP, key); }
    void Click(const CPoint& screen)
    {
        for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = screen.x;
            event.button.y = screen.y;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_app->PumpEvents();
        // Far enough apart that the next click is no double click.
        Frames(30);
    }

    CVasGame* m_game = nullptr;
    CScreenWorld* m_world = nullptr;
    CGameArea* m_area = nullptr;
    bool m_bTutorialSeen = true;
};

#pragma once
// An install root with what a game needs to start: a start area (its tile
// map and bitmaps), the start tables, creature files for a party of two and
// a kept creature, and a start game file naming the two members, left
// outside any area for the start area to place.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/game/GameStartFiles.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>

class GameStartTest : public TarvonAppTest {
protected:
    static std::string Area()
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        return writer.Image();
    }
    static std::string Creature(const std::string& scriptName, uint32_t xp, uint8_t ea = 2)
    {
        datakit::CreatureFile creature;
        creature.scriptName = scriptName;
        creature.xp = xp;
        creature.ea = ea;
        creature.alignment = 0x11;
        return datakit::WriteCreatureFile(creature);
    }
    // The start game file: two members by resource name, outside any area.
    static datakit::GameFileContent StartGame()
    {
        datakit::GameFileContent game;
        game.seconds = 2;
        game.gold = 75;
        for (int i = 0; i < 2; ++i) {
            datakit::GameFileCreature member;
            member.resRef = i == 0 ? "MEMBER1" : "MEMBER2";
            member.portraitSlot = int16_t(i);
            member.flags = 0x8000;
            member.area = "NO_AREA";
            game.party.push_back(member);
        }
        return game;
    }

    void SetUp() override
    {
        TarvonAppTest::SetUp();
        for (const char* name : {"AR0100", "AR0200"})
            Override(std::string(name) + ".ARE", Area());
        for (const auto& [name, bytes] : BaseAreaFiles())
            Override(name, bytes);
        Override("STARTARE.2DA", StartAreaTable("5000"));
        Override("STARTPOS.2DA", StartPositionsTable({{40, 44}, {60, 64}, {80, 84}, {90, 94}, {95, 96}, {99, 98}}));
        Override("REPSTART.2DA", datakit::TwoDAWriter().Columns({"VALUE"}).Row("L_G", {"12"}).Build());
        Override("MEMBER1.CRE", Creature("Aldo", 100));
        Override("MEMBER2.CRE", Creature("Brin", 9000));
        Override("KEEPER.CRE", Creature("Keeper", 0));
        Override("TARVON.GAM", datakit::WriteGameFile(StartGame()));
    }
    void TearDown() override
    {
        g_nLoadingPictureCount = 6;
        TarvonAppTest::TearDown();
    }
    CVasGame* Start()
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        return m_game;
    }
    CGameSprite* Character(int slot) const
    {
        CGameObject* object = nullptr;
        if (m_game->m_characters[slot] == -1
            || m_game->m_objectRegistry.GetShared(uint32_t(m_game->m_characters[slot]), &object)
                   != CGameObjectRegistry::kSuccess)
            return nullptr;
        return static_cast<CGameSprite*>(object);
    }

    CVasGame* m_game = nullptr;
};

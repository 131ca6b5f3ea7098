#pragma once
// Creatures over the real application: creature files, items, scripts and
// rule tables written by the data-kit writers into the install override
// folder, the application (with its game, registry and rule tables) built
// over them, and creatures built from their files and registered there.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/PathSearchNodes.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/support/StandInBody.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <memory>
#include <string>
#include <vector>

class CreatureAppTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        m_savedSearchNodes = g_nPathSearchNodes;
        CPathFinder::ReleaseShared();
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        // The areas are the test's: the game lets go of them, and its
        // registry deletes the creatures while they still stand.
        if (m_app && m_app->m_pGame)
            for (CGameArea*& slot : m_app->m_pGame->m_gameAreas)
                for (const auto& area : m_areas)
                    if (slot == area.get())
                        slot = nullptr;
        m_app.reset();
        m_areas.clear();
        CPathFinder::ReleaseShared();
        TarvonAppTest::TearDown();
        g_nPathSearchNodes = m_savedSearchNodes;
    }
    void Table(const std::string& name, const datakit::TwoDAWriter& table) { Override(name + ".2da", table.Build()); }
    void Item(const std::string& name, const datakit::ItemFileData& item)
    {
        Override(name + ".itm", datakit::ItemFile(item));
    }
    CVasGame& Game()
    {
        if (!m_app) {
            MakeWithEngines();
            m_app->m_pGame->m_bGameInProgress = m_bGameInProgress ? 1 : 0;
        }
        return *m_app->m_pGame;
    }
    // Whether the game the fixture makes counts as in progress.
    bool m_bGameInProgress = false;
    void Rand(const std::vector<int>& values)
    {
        m_rolls = values;
        PellixScriptRand(m_rolls.data(), m_rolls.size());
    }
    // Creatures built from a file with this animation id get a body that
    // keeps what it is told (facing, sequence, frame count, sounds) and
    // draws nothing (StandInBody): for tests of the creature that set its
    // body's answers by hand.
    static constexpr uint32_t kStandInBody = 0x6400;
    static datakit::CreatureFile StandInFile()
    {
        datakit::CreatureFile file;
        file.animation = kStandInBody;
        return file;
    }
    // A creature built from the file as an area builds its actors.
    CGameSprite* Build(const datakit::CreatureFile& file, uint64_t facingAndScriptFlag = 0,
                       uint32_t hoursMask = 0xFFFFFF)
    {
        Game();
        m_image = datakit::WriteCreatureFile(file);
        CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, hoursMask,
                                                    CPoint(0, 0), facingAndScriptFlag, "TESTCRE");
        if (creature != nullptr && file.animation == kStandInBody)
            StandInBody::Install(*creature);
        return creature;
    }

    // An area over a search map drawn as text ('#' blocked, '.' open), the
    // bitmap read through the resource manager; it becomes the visible area.
    CGameArea& Area(const std::vector<std::string>& rows)
    {
        CVasGame& game = Game();
        const uint8_t index = uint8_t(m_areas.size());
        m_areas.push_back(std::make_unique<CGameArea>(index));
        CGameArea& area = *m_areas.back();
        const std::string name = "AR" + std::to_string(m_areas.size()) + "SR";
        Override(name + ".bmp", SearchBitmap(rows));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        EXPECT_TRUE(area.m_searchMap.Load(&area, name.c_str()));
        // Messages find the area of their creature by its name.
        area.m_resourceName = ("AR" + std::to_string(m_areas.size())).c_str();
        area.m_visibility.Init(int32_t(rows[0].size()) * 16, int32_t(rows.size()) * 12);
        // Its size in pixels, as the loaded area takes it from its map.
        area.m_view.m_nAreaWidth = int32_t(rows[0].size()) * 16;
        area.m_view.m_nAreaHeight = int32_t(rows.size()) * 12;
        game.m_gameAreas[index] = &area;
        game.SetVisibleAreaIndex(index);
        return area;
    }
    // Puts the creature into the area at a point with its footprint marked.
    void Place(CGameSprite& sprite, CGameArea& area, const CPoint& point)
    {
        sprite.AddToArea(&area, point, 0, 0);
        area.SortDrawLists();
    }

    // Entries of the object registry in use.
    static int Registered()
    {
        int count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index)
            count += CGameObjectRegistry::GetEntrySerial(index) != 0xFFFF ? 1 : 0;
        return count;
    }

    // A spell of one ability for any caster level, its effects as given:
    // what a released spell needs to go off.
    void CastableSpell(const std::string& name, uint16_t type = 1, uint32_t level = 1,
                       const std::vector<datakit::EffectRecord>& effects = {}, uint16_t projectile = 0)
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        datakit::SpellAbilityRecord ability;
        ability.effects = effects;
        ability.projectile = projectile;
        spell.abilities.push_back(ability);
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    // The spells released at once, read from the router's local queue as a
    // cast leaves them: the projectile its caster announces, then the cast
    // trigger naming the spell.
    struct Cast {
        std::string spell;
        int32_t caster = -1;
        int32_t target = -1;
        CPoint point;
        uint16_t projectile = 0;
    };
    std::vector<Cast> Casts()
    {
        std::vector<Cast> casts;
        bool named = true;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            if (auto* fired = dynamic_cast<CMessageFireProjectile*>(message)) {
                casts.push_back({"", fired->m_callerId, fired->m_projectileTargetId, fired->m_targetPoint,
                                 fired->m_projectileId});
                named = false;
            } else if (auto* trigger = dynamic_cast<CMessageSetTrigger*>(message); trigger && !named) {
                const int16_t id = trigger->m_trigger.m_triggerId;
                if (trigger->m_callerId == casts.back().caster
                    && (id == 0x91 || id == 0xA6 || id == 0xA7 || id == 0xA1)) {
                    casts.back().spell = trigger->m_trigger.m_name1.GetString();
                    named = true;
                }
            }
        }
        return casts;
    }
    // The names of Casts(), in order.
    std::vector<std::string> CastNames()
    {
        std::vector<std::string> names;
        for (const Cast& cast : Casts())
            names.push_back(cast.spell);
        return names;
    }

    int32_t m_savedSearchNodes = 0;
    std::vector<int> m_rolls;
    std::string m_image;
    std::vector<std::unique_ptr<CGameArea>> m_areas;
};

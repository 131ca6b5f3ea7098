#pragma once
// Creatures of real creature files in areas over data-kit search maps, with
// the router's local queue and the path-search service run by hand: the
// fixture of the walking, placing and wandering actions.

#include "pellix/app/AppServices.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/messages/CMessage.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <vector>

class WalkingFixture : public CreatureAppTest {
protected:
    void TearDown() override
    {
        if (m_app && m_app->m_pGame) {
            m_app->m_pGame->m_group.RemoveAll();
            m_app->m_pGame->m_lstFamiliars.RemoveAll();
        }
        CreatureAppTest::TearDown();
    }
    // An area with every cell explored (and so seen), its view a screen.
    CGameArea& Ground(const std::vector<std::string>& rows)
    {
        CGameArea& area = Area(rows);
        for (int32_t y = 0; y < area.m_view.m_nAreaHeight; y += 12)
            for (int32_t x = 0; x < area.m_view.m_nAreaWidth; x += 16)
                area.m_visibility.SetExplored(CPoint(x, y));
        area.m_view.m_viewRect = CRect(0, 0, 640, 480);
        return area;
    }
    CGameSprite& Walker(CGameArea& area, const CPoint& cell, uint8_t ea = 128, uint32_t flags = 0)
    {
        datakit::CreatureFile file = StandInFile();
        file.ea = ea;
        file.flags = flags;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_pAnimation->m_moveScaleCurrent = 10;
        // Every walk searches, even along a free straight line.
        Body(*sprite).m_pathSmooth = 0;
        Place(*sprite, area, SearchCellCentre(cell));
        return *sprite;
    }
    static CGameAnimationTypeStandIn& Body(CGameSprite& c) { return *CGameAnimationTypeStandIn::Of(c.m_pAnimation); }
    void Member(CGameSprite& c, int slot)
    {
        Game().m_characterPortraits[slot] = c.m_id;
        Game().m_characters[slot] = c.m_id;
        Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
    }
    // One frame of the world: queued messages, searches, the creatures.
    void Frame(std::initializer_list<CGameSprite*> creatures)
    {
        Game().m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        for (CGameSprite* creature : creatures)
            creature->AIUpdate();
        ++Game().m_worldTime.m_gameTime;
    }
    template <class T>
    std::vector<T*> Queued() const
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(position))))
                found.push_back(message);
        return found;
    }
    // The actions queued, head first.
    static std::vector<CAIAction> QueueOf(const CGameSprite& c)
    {
        std::vector<CAIAction> out;
        for (POSITION pos = c.m_actionQueue.GetHeadPosition(); pos != nullptr;)
            out.push_back(*c.m_actionQueue.GetNext(pos));
        return out;
    }
    // One step of the current action through the creature's dispatcher.
    static int16_t Step(CGameSprite& c)
    {
        const int16_t result = c.ExecuteAction();
        ++c.m_nActionStepCount;
        return result;
    }
};

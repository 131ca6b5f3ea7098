#pragma once
// Colour, visual and appearance effects on creatures of the real
// application: built by the factory from their records, offered as spells
// offer theirs and stepped by the creature's own statistics pass, some of
// them standing in an area; what was posted is read from the router's local
// queue and what was made from the object registry.

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"
#include "tools/datakit/CevWriter.h"

#include <string>
#include <vector>

class LookEffectsTest : public EffectPassTest {
protected:
    // A creature of the file standing in a fresh area, its statistics
    // brought in line once and the queue emptied.
    CGameSprite* Standing(const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        if (m_area == nullptr)
            m_area = &Area(std::vector<std::string>(30, std::string(40, '.')));
        CGameSprite* creature = Make(change);
        if (creature == nullptr)
            return nullptr;
        Place(*creature, *m_area, CPoint(200, 200));
        Pass(*creature);
        DropPosted();
        return creature;
    }
    // A one-frame cell animation, so that a visual of that name starts.
    void Visual(const std::string& name)
    {
        Game();
        datakit::CevV1 cell;
        cell.palette.assign(256, 0);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 2;
        frame.data.assign(4, char(1));
        cell.frames.push_back(frame);
        cell.cycles.push_back({0});
        Override(name + ".cev", datakit::WriteCevV1(cell));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // The registered objects of a class.
    template <class T>
    std::vector<T*> Made()
    {
        std::vector<T*> found;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            const uint16_t serial = CGameObjectRegistry::GetEntrySerial(index);
            CGameObject* object = nullptr;
            if (serial != 0xFFFF &&
                Game().m_objectRegistry.GetShared((uint32_t(index) << 16) | serial, &object) == 0)
                if (auto* typed = dynamic_cast<T*>(object))
                    found.push_back(typed);
        }
        return found;
    }
    // The search-map cells a footprint marks in the test's area.
    int Marked() const
    {
        int count = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                count += m_area->m_searchMap.GetLiveMarks(CPoint(x, y)) != 0 ? 1 : 0;
        return count;
    }
    // The first listed effect of the opcode, null when none is.
    static CGameEffect* Listed(CGameSprite& creature, int32_t opcode)
    {
        for (CGameEffectList* list : {&creature.m_timedEffectList, &creature.m_equipedEffectList})
            for (POSITION p = list->GetHeadPosition(); p;) {
                CGameEffect* effect = list->GetNext(p);
                if (effect->m_effectId == opcode)
                    return effect;
            }
        return nullptr;
    }

    CGameArea* m_area = nullptr;
};

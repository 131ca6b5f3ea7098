#pragma once
// Cones, beams and bolts in the 960 x 720 area with its wall column at
// x 640..655: their cells are written by the data kit and read through the
// resource manager of a running application; what they hand over is read
// back from the router's local queue.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/projectiles/CProjectileLeastKinds.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <string>
#include <utility>
#include <vector>

class ConeTest : public ProjectileCellTest {
protected:
    // Effects of these opcodes: one for the targets, one for the caster.
    static constexpr int32_t kForTargets = 12;
    static constexpr int32_t kForCaster = 13;

    void StartCones(std::vector<std::pair<std::string, std::string>> files = {})
    {
        for (const char* name : {"SPBRNHND", "COLRSPRY", "SPLIGHTB"})
            files.push_back({std::string(name) + ".cev", visualeffects::Cell(16, 2)});
        // A beam frame 30 pixels high: segments of 20 pixels.
        files.push_back({"SPSCORIC.cev", visualeffects::Cell(16, 2, 6, 30)});
        StartCells(files);
    }
    // Registers the object (unless it is already) and places it.
    template <class T>
    T* Put(T* object, CPoint point, uint8_t list = DRAW_LIST_FRONT)
    {
        if (object->m_id == -1) {
            uint32_t id = 0;
            EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
            object->m_id = int32_t(id);
        }
        object->AddToArea(m_area, point, 0, list);
        m_area->SortDrawLists();
        return object;
    }
    // A container whose aim point (its trap's launch point) lies elsewhere
    // than where it stands: a caster that can stand inside its own cone.
    CGameContainer* Launcher(CPoint standing, CPoint aim)
    {
        auto* container = new CGameContainer(m_area, CRect(0, 0, 10, 10));
        container->m_trapLaunch = aim;
        return Put(container, standing);
    }
    // An object that resolves but is not a scripted object.
    CProjectile* Unscripted(CPoint point)
    {
        auto* object = new CProjectile;
        object->m_type = OBJECT_STATIC;
        return Put(object, point);
    }
    // Takes the object out of the game (a container goes by itself when it
    // leaves its area).
    void Gone(CGameObject* object)
    {
        const bool bContainer = object->GetObjectType() == OBJECT_CONTAINER;
        object->RemoveFromArea();
        if (bContainer)
            return;
        if (m_game->m_objectRegistry.Delete(uint32_t(object->m_id)) == CGameObjectRegistry::kSuccess)
            delete object;
    }
    template <class P>
    P* Carrying(P* projectile)
    {
        projectile->AddEffect(Effect(kForTargets, 2));
        projectile->AddEffect(Effect(kForCaster, CProjectile::kTargetKindCaster));
        return projectile;
    }
    template <class T>
    std::vector<T*> InArea()
    {
        m_area->SortDrawLists();
        std::vector<T*> out;
        for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;)
                if (auto* object = Find<T>(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at)))))
                    out.push_back(object);
        return out;
    }
    // Receiver and opcode of each handed effect, in order.
    std::vector<std::pair<int32_t, int32_t>> Given()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Handed& h : HandedOver())
            out.push_back({h.target, h.opcode});
        return out;
    }
};

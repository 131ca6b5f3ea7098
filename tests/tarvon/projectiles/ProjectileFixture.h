#pragma once
// Projectiles in a real area of a running application: the game, its
// object registry and its message router are the real ones, so what a
// projectile hands over is read back from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

#include <vector>

class ProjectileTest : public AreaObjectTest {
protected:
    void SetUp() override
    {
        AreaObjectTest::SetUp();
        Start({});
    }
    void TearDown() override
    {
        m_app->m_router.DiscardMessages();
        AreaObjectTest::TearDown();
    }

    // Registers the object (unless it is already) and places it in the
    // test area.
    template <class T>
    T* Place(T* object, CPoint point = CPoint(100, 100))
    {
        if (object->m_id == -1) {
            uint32_t id = 0;
            EXPECT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
            object->m_id = int32_t(id);
        }
        object->AddToArea(m_area, point, 0, DRAW_LIST_FRONT);
        return object;
    }
    bool Registered(int32_t id) const
    {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // An effect of the opcode for the target kind (9: the caster).
    static CGameEffect* Effect(int32_t opcode, int32_t targetKind)
    {
        auto* effect = new CGameEffect(opcode, 0, 0);
        effect->m_targetType = targetKind;
        return effect;
    }
    // A projectile in flight from the source to the target, as a kind's
    // Fire leaves it: registered and in the area.
    CProjectile* Flying(int32_t sourceId, int32_t targetId, uint16_t type = 7)
    {
        auto* projectile = new CProjectile;
        projectile->SetProjectileType(type);
        projectile->m_sourceId = sourceId;
        projectile->m_targetId = targetId;
        projectile->m_destination = CPoint(300, 200);
        return Place(projectile, CPoint(120, 90));
    }

    // Each queued effect message: receiver, sender, the effect.
    struct Handed {
        int32_t target;
        int32_t caller;
        const CGameEffect* effect;
        bool operator==(const Handed&) const = default;
    };
    std::vector<Handed> HandedOver()
    {
        std::vector<Handed> out;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            out.push_back({message->m_targetId, message->m_callerId, message->m_pEffect});
        return out;
    }
};

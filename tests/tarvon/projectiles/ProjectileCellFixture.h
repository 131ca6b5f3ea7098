#pragma once
// Travelling and area projectiles in the 960 x 720 area with its wall
// column at x 640..655: projectile resources, cells, VVCs and the
// identifier list "Projectl" are written by the data kit and read through
// the resource manager of a running application; what projectiles hand over
// is read back from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <string>
#include <vector>

class ProjectileCellTest : public VisualEffectTest {
protected:
    // Per-target projectile id 2 (type 1): a travelling projectile that
    // arrives at once, so that its effects are handed over when fired.
    static constexpr uint16_t kPerTargetId = 2;
    // Projectile files named in `more` take the identifiers from 2 on (ids
    // from 3 on).
    void StartCells(std::vector<std::pair<std::string, std::string>> files = {},
                    const std::vector<std::string>& more = {})
    {
        files.push_back({"NINE.cev", visualeffects::Cell(9, 3)});
        files.push_back({"FIVE.cev", visualeffects::Cell(5, 2)});
        datakit::IdsWriter ids;
        ids.Entry(0, "NONE").Entry(1, "HIT");
        for (size_t i = 0; i < more.size(); ++i)
            ids.Entry(int(2 + i), more[i]);
        files.push_back({"PROJECTL.ids", ids.Build()});
        datakit::ProjectileFileData hit;
        hit.kind = 2;
        hit.extendedFlags = ProjectileFile::kExtArriveAtOnce;
        hit.cell = "FIVE";
        files.push_back({"HIT.pro", datakit::WriteProjectileFile(hit)});
        StartEffects(files);
        m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    }
    void TearDown() override
    {
        if (m_app)
            m_app->m_router.DiscardMessages();
        VisualEffectTest::TearDown();
    }
    static std::string Data(const datakit::ProjectileFileData& data) { return datakit::WriteProjectileFile(data); }
    static CProjectileCell* MakeCell(const datakit::ProjectileFileData& data)
    {
        const std::string bytes = Data(data);
        return new CProjectileCell(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    }
    static CProjectileArea* MakeArea(const datakit::ProjectileFileData& data, CGameSprite* caster = nullptr)
    {
        const std::string bytes = Data(data);
        return new CProjectileArea(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), caster,
                                   CResRef("AREA"));
    }
    // A registered creature standing at the point.
    CGameSprite* Standing(CPoint point, uint8_t ea = 128)
    {
        CGameSprite* sprite = Creature();
        CAIObjectType type = sprite->GetAIType();
        type.m_ea = ea;
        sprite->SetAIType(type, 0);
        sprite->AddToArea(m_area, point, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        return sprite;
    }
    static CGameEffect* Effect(int32_t opcode, int32_t targetKind)
    {
        auto* effect = new CGameEffect(opcode, 0, 0);
        effect->m_targetType = targetKind;
        return effect;
    }
    struct Handed {
        int32_t target;
        int32_t opcode;
        uint32_t flags;
        int32_t projectileType;
        bool operator==(const Handed&) const = default;
    };
    std::vector<Handed> HandedOver()
    {
        std::vector<Handed> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            out.push_back({m->m_targetId, m->m_pEffect->m_effectId, m->m_pEffect->m_flags,
                           m->m_pEffect->m_projectileType});
        return out;
    }
    void Discard() { m_app->m_router.DiscardMessages(); }
    template <class T>
    int CountInArea()
    {
        m_area->SortDrawLists();
        int n = 0;
        for (CPtrList* list : {&m_area->m_frontList, &m_area->m_backList, &m_area->m_flightList})
            for (POSITION at = list->GetHeadPosition(); at;)
                if (Find<T>(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at)))) != nullptr)
                    ++n;
        return n;
    }
};

#pragma once
// The running world from files alone: an area of open ground ("AR7700",
// 4 x 2 tiles, 256 x 128 pixels) whose area image, tile map, light, height
// and search maps and the actors' creature files are written by the data
// kit, loaded by the game as for play, its clock running; each Tick is one
// step of the clock and one update of the area with the messages it posted
// delivered, as the world screen's upkeep runs them.

#include "pellix/base/CRect.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RunningAreaTest : public TarvonAppTest {
protected:
    struct Actor {
        std::string creature;  // the creature file's name
        CPoint at;
    };
    // Writes the area with its actors (and any area records the test adds
    // through `writer`), starts the application and loads the area.
    void StartArea(const std::vector<Actor>& actors, datakit::AreaFileWriter writer = {})
    {
        writer.Header().Text(0x08, "AR7700", 8);
        std::vector<datakit::AreaRecord> records;
        for (const Actor& actor : actors) {
            datakit::AreaRecord record = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
            record.I16(0x20, int16_t(actor.at.x)).I16(0x22, int16_t(actor.at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF);
            record.Text(0x80, actor.creature, 8);
            records.push_back(record);
        }
        if (!records.empty())
            writer.Section(datakit::AreaSection::Actors, records);
        Override("AR7700.ARE", writer.Image());
        Override("AR7700.WED", datakit::WedFile({datakit::WedOverlay{4, 2, "AR7700"}}, 0));
        Override("AR7700LM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7700HT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7700SR.BMP", datakit::WriteUniformBmp(16, 11, 4));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_area = m_game->LoadArea("AR7700", 255, 0, 0);
        ASSERT_NE(m_area, nullptr);
        m_game->SetVisibleAreaIndex(m_area->m_areaSlot);
        m_game->m_worldTime.m_active = 1;
        m_app->m_router.DiscardMessages();
    }
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ++m_app->m_nUpdateCount;
            m_game->m_worldTime.UpdateTime(0);
            m_area->AIUpdate();
            m_app->m_router.ProcessMessages();
        }
    }
    // Objects in the whole registry.
    static int32_t Registered()
    {
        int32_t count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index)
            count += CGameObjectRegistry::GetEntrySerial(index) != 0xFFFF ? 1 : 0;
        return count;
    }
    // Creatures registered whose resource name is `name`.
    static int32_t CreaturesNamed(const char* name)
    {
        int32_t count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(index);
            if (object == CGameObjectRegistry::FreeMark() || object == nullptr)
                continue;
            if (auto* creature = dynamic_cast<CGameSprite*>(object); creature && creature->m_resRef == CResRef(name))
                ++count;
        }
        return count;
    }
    CGameSprite* Named(const char* scriptName) { return dynamic_cast<CGameSprite*>(m_area->FindScriptingName(scriptName)); }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

// Moving a container's whole content into a container of another area,
// both areas read from data-kit area files by the real loader and neither
// loaded before: they are loaded for the move only, saved to the game's
// cache when they leave, and the target holds the items when loaded again.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/screens/WorldScreenFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>
#include <vector>

namespace move_container_test {

datakit::AreaRecord ItemRecord(const std::string& name)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Items);
    r.Text(0, name, 8).U16(10, 1);
    return r;
}

datakit::AreaRecord ContainerRecord(const std::string& name, uint32_t firstItem, uint32_t itemCount)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
    r.Text(0, name, 32).I16(0x20, 30).I16(0x22, 30).U16(0x24, 1).U32(0x40, firstItem).U32(0x44, itemCount);
    return r;
}

class CGameAIBaseMoveContainerTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        for (const char* name : {"GEM", "RING", "WAND", "SWORD"})
            Override(std::string(name) + ".itm", datakit::ItemFile(datakit::ItemFileData{}));
        AreaWith("ARSOURCE", "Chest", {"GEM", "RING", "WAND"});
        AreaWith("ARTARGET", "Safe", {"SWORD"});
    }
    void AreaWith(const std::string& area, const std::string& container, const std::vector<std::string>& items)
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, area, 8).Text(0x94, area, 8);
        std::vector<datakit::AreaRecord> records;
        for (const std::string& item : items)
            records.push_back(ItemRecord(item));
        writer.Section(datakit::AreaSection::Containers, {ContainerRecord(container, 0, uint32_t(items.size()))});
        writer.Section(datakit::AreaSection::Items, records);
        Override(area + ".ARE", writer.Image());
        Override(area + ".WED", datakit::WedFile({datakit::WedOverlay{4, 4, area}}, 0));
        Override(area + "LM.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override(area + "HT.BMP", datakit::WriteUniformBmp(16, 16, 8));
        Override(area + "SR.BMP", datakit::WriteUniformBmp(16, 22, 4));
    }
    std::vector<std::string> Contents(CGameArea& area, const char* container)
    {
        std::vector<std::string> names;
        CGameContainer* found = area.GetContainerByName(container);
        EXPECT_NE(found, nullptr) << container;
        for (POSITION at = found ? found->m_items.GetHeadPosition() : nullptr; at != nullptr;) {
            const CItem* item = found->m_items.GetNext(at);
            names.emplace_back(item ? item->GetResRef().GetResRefStr().GetString() : "-");
        }
        return names;
    }
    int16_t Move(const char* from, const char* to)
    {
        m_actor.m_area = m_area;
        CAIAction action;
        action.m_actionId = 394;
        action.m_name1 = from;
        action.m_name2 = to;
        m_actor.m_curAction = action;
        const int16_t result = m_actor.ExecuteAction();
        // The actor only names its area for the step; it stands in none.
        m_actor.m_area = nullptr;
        return result;
    }

    CGameAIBase m_actor;
};

TEST_F(CGameAIBaseMoveContainerTest, ContentsMoveBetweenAreasThatAreNotLoaded)
{
    m_game->m_pMasterArea = m_area;
    EXPECT_EQ(Move("arsource*Chest", "ARTARGET*safe"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->GetLoadedArea("ARSOURCE"), nullptr);
    EXPECT_EQ(m_game->GetLoadedArea("ARTARGET"), nullptr);
    EXPECT_EQ(m_game->m_pMasterArea, m_area);
    CGameArea* target = m_game->LoadArea("ARTARGET", 255, 0, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Contents(*target, "Safe"), (std::vector<std::string>{"SWORD", "WAND", "RING", "GEM"}));
    CGameArea* source = m_game->LoadArea("ARSOURCE", 255, 0, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(Contents(*source, "Chest").empty());
}

// A container that is not there: nothing moves, and the areas loaded for
// the move leave again with the master area kept.
TEST_F(CGameAIBaseMoveContainerTest, AMissingContainerLeavesNothingLoaded)
{
    m_game->m_pMasterArea = m_area;
    EXPECT_EQ(Move("ARSOURCE*Chest", "ARTARGET*Nowhere"), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_game->GetLoadedArea("ARSOURCE"), nullptr);
    EXPECT_EQ(m_game->GetLoadedArea("ARTARGET"), nullptr);
    EXPECT_EQ(m_game->m_pMasterArea, m_area);
    CGameArea* source = m_game->LoadArea("ARSOURCE", 255, 0, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Contents(*source, "Chest"), (std::vector<std::string>{"GEM", "RING", "WAND"}));
}

} // namespace move_container_test

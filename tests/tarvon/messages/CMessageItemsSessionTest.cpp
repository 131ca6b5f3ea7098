// An item given across a session: a host and one client, both with the
// area "AR0100" loaded and a creature built from a data-kit creature file
// that the client controls, each machine running its own frames over the
// session harness.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CMessageItemsSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData arrow;
        arrow.maxStack = 20;
        arrow.flags = 0x4;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(1, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        m_onHost = static_cast<CGameSprite*>(objects[0]);
        m_onClient = static_cast<CGameSprite*>(objects[1]);
    }

    std::string m_image;
    CGameSprite* m_onHost = nullptr;
    CGameSprite* m_onClient = nullptr;
};

TEST_F(CMessageItemsSessionTest, AnItemGivenByTheHostLandsOnTheClientAndComesBackAsEquipment)
{
    ASSERT_NE(m_onHost, nullptr);
    ASSERT_NE(m_onClient, nullptr);
    Use(0);
    CItem arrows(CResRef("ARROW"), 7, 0, 0, 0, 0);
    m_apps[0]->m_router.PostMessage(new CMessageAddItem(arrows, m_onHost->m_id, m_onHost->m_id), 0);
    // The host's copy is not the one that takes it.
    EXPECT_EQ(m_onHost->m_items[18], nullptr);
    for (int i = 0; i < 6; ++i)
        Frame();
    ASSERT_NE(m_onClient->m_items[18], nullptr);
    EXPECT_EQ(m_onClient->m_items[18]->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(m_onClient->m_items[18]->GetUsageCount(0), 7);
    EXPECT_EQ(m_onClient->m_items[19], nullptr);
    // The client's equipment message has updated the host's copy.
    ASSERT_NE(m_onHost->m_items[18], nullptr);
    EXPECT_EQ(m_onHost->m_items[18]->GetResRef(), CResRef("ARROW"));
}

} // namespace

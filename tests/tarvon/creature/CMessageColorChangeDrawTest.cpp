// A colour change sent by the machine that controls a creature redraws
// this machine's copy: an older paper-doll character whose body takes its
// colours from the master gradient, one frame's pixels read back from the
// real GL context before and after the frame arrives through the session.

#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace colour_change_draw_test {

// Pixels read back are 0xAABBGGRR; the area's light (red C0, green 80,
// blue 40) dims blue to a quarter.
uint32_t Red(uint32_t pixel) { return pixel & 0xFF; }
uint32_t Blue(uint32_t pixel) { return pixel >> 16 & 0xFF; }
const CPoint kBodyPoint(kMemberAt.x, kMemberAt.y - 10);

// A 20 x 20 body all of the first entry of colour range 0.
std::string RangedBody()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = frame.height = 20;
    frame.centerX = 10;
    frame.centerY = 19;
    frame.data.assign(size_t(20) * 20, char(4));
    cev.frames.push_back(frame);
    for (int cycle = 0; cycle < 64; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

class CMessageColorChangeDrawTest : public CreatureDrawTest {
protected:
    void MoreFiles() override
    {
        Override("5400.ini", "[general]\n[character_old]\nresref=UTAM\nfalse_color=1\nheight_code=WPM\n");
        Override("UTAM1G1.cev", RangedBody());
        // Gradient rows: 0 red, 1 blue (the bitmap palette is 0x00RRGGBB).
        datakit::BmpImage gradient;
        gradient.width = 12;
        gradient.height = 2;
        gradient.bits = 8;
        gradient.palette.assign(256, 0);
        gradient.palette[0] = 0xC00000;
        gradient.palette[1] = 0x0000C0;
        gradient.pixels.assign(12, 0);
        gradient.pixels.resize(24, 1);
        Override("MPALETTE.bmp", datakit::WriteBmp(gradient));
        datakit::CreatureFile member;
        member.ea = 2;
        member.animation = 0x5400;
        member.name = 0xFFFFFFFF;
        member.colors = {0, 0, 0, 0, 0, 0, 0};
        Override("MEMBER.cre", datakit::WriteCreatureFile(member));
    }
    void TearDown() override
    {
        m_harness.reset();
        if (m_app)
            m_app->m_network.m_nSessionState = 0;
        CreatureDrawTest::TearDown();
    }

    std::unique_ptr<CNetwork> m_host;
    std::unique_ptr<CSessionHarness> m_harness;
};

TEST_F(CMessageColorChangeDrawTest, TheHostsColourChangeRedrawsTheCopy)
{
    ASSERT_NE(dynamic_cast<CGameAnimationTypeCharacterOld*>(m_member->m_pAnimation), nullptr);
    // This machine is player 2; the host (player 1) controls the member as
    // its object 0x40.
    m_host = std::make_unique<CNetwork>();
    m_harness = std::make_unique<CSessionHarness>(std::vector<CNetwork*>{m_host.get(), &m_app->m_network});
    m_game->m_multiplayerSettings.m_playerIds[0] = 2;
    m_member->m_controllerPlayer = 1;
    m_member->m_controllerObjectId = 0x40;
    m_game->m_remoteObjects.Add(1, 0x40, uint32_t(m_member->m_id), 1);

    Frame();
    const uint32_t before = m_gl->PixelAt(kBodyPoint.x, kBodyPoint.y);
    EXPECT_GT(Red(before), 0x60u) << std::hex << before;
    EXPECT_LT(Blue(before), 0x08u) << std::hex << before;

    // The host's frame as its class writes it: colour 1 everywhere, applied.
    const uint8_t colours[7] = {1, 1, 1, 1, 1, 1, 1};
    CMessageColorChange change(colours, 1, m_member->m_id, m_member->m_id);
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    change.Marshal(&payload, &size);
    ASSERT_EQ(size, 16u);
    m_host->SendPacket(2, MESSAGE_MAJOR_TYPE, uint8_t(CMessageColorChange::kSubtype), payload, size);
    delete[] payload;
    m_host->PumpMessages();
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_member->m_baseStats.m_colors[0], 1);

    Frame();
    const uint32_t after = m_gl->PixelAt(kBodyPoint.x, kBodyPoint.y);
    EXPECT_LT(Red(after), 0x08u) << std::hex << after;
    EXPECT_GT(Blue(after), 0x20u) << std::hex << after;
}

} // namespace colour_change_draw_test

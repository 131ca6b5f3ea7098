// A projectile fired in a session: the caster's machine flies the real one
// and announces it; another machine builds an effect-less copy of the same
// type for the caster. The application plays one machine and a bare network
// the other, joined by the session harness; the same objects serve both
// sides by handing the caster's control from one player to the other.

#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/projectiles/ProjectileFixture.h"
#include "tools/datakit/FireProjectileWriter.h"

#include <memory>

namespace {

class CMessageFireProjectileTest : public ProjectileTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_app->m_network.m_nSessionState = 0;
        ProjectileTest::TearDown();
    }
    // The application is player `local` (1 hosts, 2 joins) with the peer as
    // the other.
    void Connect(uint32_t local)
    {
        m_harness.reset();
        m_peer = std::make_unique<CNetwork>();
        m_harness = std::make_unique<CSessionHarness>(local == 1
                                                          ? std::vector<CNetwork*>{&m_app->m_network, m_peer.get()}
                                                          : std::vector<CNetwork*>{m_peer.get(), &m_app->m_network});
        // Listed in the session, so that the game's frames are taken (a
        // joining machine would have asked the host).
        m_game->m_multiplayerSettings.m_playerIds[0] = int32_t(local);
    }
    // The payloads of the fire-projectile frames the application sent.
    std::vector<std::string> SentPayloads() const
    {
        std::vector<std::string> found;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.bytes.size() >= 3 && uint8_t(frame.bytes[0]) == FRAME_MARK
                && frame.bytes[1] == char(MESSAGE_MAJOR_TYPE) && frame.bytes[2] == char(CMessageFireProjectile::kSubtype))
                found.push_back(frame.bytes.substr(PAYLOAD_OFFSET));
        return found;
    }
    static std::string Frame(const std::string& payload)
    {
        return std::string{char(FRAME_MARK), char(MESSAGE_MAJOR_TYPE), char(CMessageFireProjectile::kSubtype)} + payload;
    }

    std::unique_ptr<CNetwork> m_peer;
    std::unique_ptr<CSessionHarness> m_harness;
};

TEST_F(CMessageFireProjectileTest, TheCastersMachineFliesTheEffectsAndTheOtherOnlyACopy)
{
    Connect(1);
    CGameSprite* caster = Place(Creature(), CPoint(40, 40));
    CGameSprite* target = Place(Creature(), CPoint(200, 40));
    for (CGameSprite* creature : {caster, target}) {
        creature->m_controllerPlayer = 1;
        creature->m_controllerObjectId = creature->m_id;
    }

    // The caster's machine follows the firing protocol: build, attach,
    // announce, fire; the kind flies and arrives.
    CProjectile* projectile = CProjectile::CreateProjectile(8, caster);
    projectile->m_bLaunchHeight = 1;
    CGameEffect* effect = Effect(12, 2);
    projectile->AddEffect(effect);
    GamePostMessage(new CMessageFireProjectile(caster->m_id, uint16_t(projectile->GetProjectileType() + 1),
                                               target->m_id, CPoint(200, 40),
                                               projectile->GetTargetHitHeight(caster)));
    projectile->m_sourceId = caster->m_id;
    projectile->m_targetId = target->m_id;
    Place(projectile, CPoint(40, 40));
    projectile->OnArrival();
    m_app->m_network.PumpMessages();
    const std::vector<std::string> payloads = SentPayloads();
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, caster->m_id, effect}}));
    // Here, where the caster is controlled, the announcement builds no copy.
    EXPECT_EQ(CMessageFireProjectile(caster->m_id, 8, target->m_id, CPoint(200, 40), 35).BuildCopy(), nullptr);
    m_app->m_router.ProcessMessages();

    // What the other machine reads: the caster, id 8 (type 7 + 1), the
    // target, its point and the caster's hit height.
    CMessageFireProjectile read;
    const std::string frame = Frame(payloads[0]);

    // The same objects now seen from player 2's machine: player 1 controls
    // them, and the pairs in the frame name them.
    Connect(2);
    for (CGameSprite* creature : {caster, target})
        m_game->m_remoteObjects.Add(1, uint32_t(creature->m_controllerObjectId), uint32_t(creature->m_id), 1);
    ASSERT_EQ(read.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())), 1);
    EXPECT_EQ(read.m_targetId, caster->m_id);
    EXPECT_EQ(read.m_callerId, caster->m_id);
    EXPECT_EQ(read.m_projectileId, 8);
    EXPECT_EQ(read.m_projectileTargetId, target->m_id);
    EXPECT_EQ(read.m_targetPoint, CPoint(200, 40));
    EXPECT_EQ(read.m_height, 35);
    std::unique_ptr<CProjectile> copy(read.BuildCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetProjectileType(), 7);
    EXPECT_TRUE(copy->m_effects.IsEmpty());

    // Through the network: the frame is taken, the copy is fired and
    // nothing reaches the target.
    LogCapture log;
    m_peer->SendPacket(2, MESSAGE_MAJOR_TYPE, CMessageFireProjectile::kSubtype,
                       reinterpret_cast<const uint8_t*>(payloads[0].data()), uint32_t(payloads[0].size()));
    m_peer->PumpMessages();
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(log.Count("refused"), 0u);
}

TEST_F(CMessageFireProjectileTest, AShortPayloadIsRefusedWithALineNamingTheMessage)
{
    Connect(2);
    CGameSprite* caster = Place(Creature());
    caster->m_controllerPlayer = 1;
    caster->m_controllerObjectId = 0x40;
    m_game->m_remoteObjects.Add(1, 0x40, uint32_t(caster->m_id), 1);
    const std::string whole = datakit::MessagePayload({1, 0x40}, datakit::FireProjectileRest(8, {}, 100, 120, 32));
    const uint32_t size = uint32_t(whole.size());
    ASSERT_EQ(size, CMessageFireProjectile::kPayloadSize);
    for (uint32_t length = 0; length <= size; ++length) {
        LogCapture log;
        CMessageFireProjectile message;
        const std::string frame = Frame(whole.substr(0, length));
        const int32_t run = message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        EXPECT_EQ(run, length == size ? 1 : 0) << length;
        EXPECT_EQ(log.Count("Fire projectile message refused"), length == size ? 0u : 1u) << length;
    }
    // A payload cut inside the target through the network is refused as well.
    LogCapture log;
    m_peer->SendPacket(2, MESSAGE_MAJOR_TYPE, CMessageFireProjectile::kSubtype,
                       reinterpret_cast<const uint8_t*>(whole.data()), 14);
    m_peer->PumpMessages();
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(log.Count("Fire projectile message refused"), 1u);
}

} // namespace

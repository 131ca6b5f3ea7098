// Visual effects in a session: a nested effect a component starts is
// announced to the other machine, which starts the same one in its loaded
// area of that name; a creature's persistent visual tells the others which
// cells it lost and gained, and theirs follow. The application plays one
// machine and a bare network the other, joined by the session harness.

#include "tarvon/game/CSourceBudget.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"
#include "tools/datakit/MessageFrameWriter.h"
#include "tools/datakit/VisualEffectMessageWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class CMessageVisualEffectsTest : public VisualEffectTest {
protected:
    void SetUp() override
    {
        VisualEffectTest::SetUp();
        datakit::VvcFileData glow;
        glow.animation = "LONGCEV";
        glow.sequenceFlags = 0x9;
        datakit::VefFileData nested;
        nested.components = {{0, 0, 2, "ONLYCEV", 0}};
        datakit::VefFileData selfEveryTick;
        selfEveryTick.components = {{0, 1, 2, "SELFTICK", 0}};
        StartEffects({{"LONGCEV.cev", visualeffects::Cell(1, 60)},
                      {"ONLYCEV.cev", visualeffects::Cell(1, 60)},
                      Vvc("SPFIRESR", glow),
                      Vvc("SPFIREST", glow),
                      Vvc("SPMAGGLO", glow),
                      Vef("NESTED", nested),
                      Vef("SELFTICK", selfEveryTick)});
    }
    void TearDown() override
    {
        m_harness.reset();
        if (m_app)
            m_app->m_network.m_nSessionState = 0;
        VisualEffectTest::TearDown();
    }
    void Connect(uint32_t local)
    {
        m_harness.reset();
        m_peer = std::make_unique<CNetwork>();
        m_harness = std::make_unique<CSessionHarness>(local == 1
                                                          ? std::vector<CNetwork*>{&m_app->m_network, m_peer.get()}
                                                          : std::vector<CNetwork*>{m_peer.get(), &m_app->m_network});
        m_game->m_multiplayerSettings.m_playerIds[0] = int32_t(local);
    }
    // The payloads of the application's sent frames of a subtype.
    std::vector<std::string> Sent(int32_t subtype) const
    {
        std::vector<std::string> found;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.bytes.size() >= 3 && uint8_t(frame.bytes[0]) == FRAME_MARK
                && frame.bytes[1] == char(MESSAGE_MAJOR_TYPE) && frame.bytes[2] == char(subtype))
                found.push_back(frame.bytes.substr(PAYLOAD_OFFSET));
        return found;
    }
    // The peer (player 1) sends the payload to the application (player 2).
    void Receive(int32_t subtype, const std::string& payload)
    {
        m_peer->SendPacket(2, MESSAGE_MAJOR_TYPE, uint8_t(subtype), reinterpret_cast<const uint8_t*>(payload.data()),
                           uint32_t(payload.size()));
        m_peer->PumpMessages();
        m_app->m_network.PumpMessages();
        m_app->m_router.ProcessMessages();
    }
    // A creature controlled by player 1 as object 0x40 there.
    CGameSprite* Controlled(uint32_t local)
    {
        CGameSprite* creature = Place(Creature(), CPoint(200, 200));
        creature->m_controllerPlayer = 1;
        creature->m_controllerObjectId = local == 1 ? creature->m_id : 0x40;
        if (local == 2)
            m_game->m_remoteObjects.Add(1, 0x40, uint32_t(creature->m_id), 1);
        return creature;
    }
    std::vector<CVisualEffect*> Effects() const
    {
        std::vector<CVisualEffect*> out;
        for (int32_t i = 0; i <= m_game->m_objectRegistry.GetHighestIndex(); ++i) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object != CGameObjectRegistry::FreeMark() && object != nullptr)
                if (auto* effect = dynamic_cast<CVisualEffect*>(object))
                    out.push_back(effect);
        }
        return out;
    }
    std::vector<std::string> GlowsOf(CGameSprite& creature) const
    {
        std::vector<std::string> names;
        if (CVisualEffect* effect = Find<CVisualEffect>(creature.m_visualEffectId))
            for (CVEFVidCell* cell : CellsOf(*effect))
                names.push_back(CResRef(reinterpret_cast<const uint8_t*>(cell->m_vvcName)).GetResRefStr().GetString());
        return names;
    }

    std::unique_ptr<CNetwork> m_peer;
    std::unique_ptr<CSessionHarness> m_harness;
};

// A travelling projectile announces the visual it carries with the target's
// id as sender and its own as the owner's reference, so that the other
// machine's copy of the visual belongs to the projectile.
TEST_F(CMessageVisualEffectsTest, AProjectilesCarriedVisualIsAnnouncedAsTheProjectiles)
{
    Connect(1);
    CGameSprite* caster = Controlled(1);
    CGameSprite* target = Place(Creature(), CPoint(400, 200));
    auto* carrier = new CProjectileInvisibleTravelling;
    carrier->m_visualEffectName = "SPFIRESR";
    carrier->Fire(m_area, caster->m_id, target->m_id, CPoint(0, 0), 0, 0);
    ASSERT_NE(carrier->m_visualEffectId, -1);
    m_app->m_network.PumpMessages();
    const std::vector<std::string> payloads = Sent(CMessageStartVEF::kSubtype);
    ASSERT_EQ(payloads.size(), 1u);
    const std::string owner = datakit::MessagePayload(
        {uint32_t(carrier->m_controllerPlayer), uint32_t(carrier->m_controllerObjectId)}, "");
    EXPECT_EQ(payloads[0].substr(0, 8), owner.substr(0, 8));
    EXPECT_NE(carrier->m_controllerObjectId, target->m_controllerObjectId);
    carrier->Destroy();
}

TEST_F(CMessageVisualEffectsTest, ANestedEffectStartsOnTheOtherMachineInItsAreaOfThatName)
{
    Connect(1);
    CGameSprite* owner = Controlled(1);
    const int32_t id = CVisualEffect::StartByResRef(CResRef("NESTED"), m_area, CPoint(100, 120), owner->m_id,
                                                    CPoint(-1, -1), 16, 0, -1);
    ASSERT_NE(id, -1);
    Find(id)->AIUpdate();
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    // Started here once (the outer effect, empty now, has ended), and not
    // again by the announcement.
    EXPECT_EQ(Effects().size(), 1u);
    const std::vector<std::string> payloads = Sent(CMessageStartVEF::kSubtype);
    ASSERT_EQ(payloads.size(), 1u);

    Connect(2);
    CGameSprite* seen = Controlled(2);
    const std::string expected = datakit::MessagePayload(
        {1, 0x40}, datakit::StartVefRest("ONLYCEV", "TESTAR", 100, 120, 100, 120, 16));
    EXPECT_EQ(payloads[0].substr(8), expected.substr(8)) << "all but the owner's reference";
    Receive(CMessageStartVEF::kSubtype, expected);
    const std::vector<CVisualEffect*> effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    CVisualEffect* started = effects.back();
    EXPECT_EQ(started->m_area, m_area);
    EXPECT_EQ(started->m_position, CPoint(100, 120));
    EXPECT_EQ(started->m_height, 16);
    EXPECT_EQ(started->m_ownerId, seen->m_id);
    EXPECT_EQ(started->m_speed, -1);
    EXPECT_EQ(started->m_flags & CVisualEffect::kFlagEndsWithOwner, 0u);
    EXPECT_EQ(started->m_followMode, 0);
}

TEST_F(CMessageVisualEffectsTest, TheCellsACreaturesVisualLosesAndGainsFollowOnTheOtherMachine)
{
    Connect(1);
    CGameSprite* creature = Controlled(1);
    creature->AddVisualCell(CResRef("SPFIRESR"));
    creature->AddVisualCell(CResRef("SPFIREST"));
    CVisualEffect* visual = Find<CVisualEffect>(creature->m_visualEffectId);
    ASSERT_NE(visual, nullptr);
    visual->BeginRefresh();
    visual->AddCell(CResRef("SPFIRESR"));
    visual->EndRefresh();
    visual->AIUpdate();
    m_app->m_network.PumpMessages();
    EXPECT_EQ(GlowsOf(*creature), (std::vector<std::string>{"SPFIRESR"}));
    const std::vector<std::string> removed = Sent(CMessageRemoveVVCInternal::kSubtype);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].substr(8), datakit::RemoveVvcRest("SPFIREST", 1));

    Connect(2);
    CGameSprite* other = Controlled(2);
    other->AddVisualCell(CResRef("SPFIRESR"));
    other->AddVisualCell(CResRef("SPFIREST"));
    LogCapture log;
    Receive(CMessageRemoveVVCInternal::kSubtype,
            datakit::MessagePayload({1, 0x40}, datakit::RemoveVvcRest("SPFIREST", 1)));
    EXPECT_EQ(GlowsOf(*other), (std::vector<std::string>{"SPFIRESR"}));
    Receive(CMessageAddVVCInternal::kSubtype, datakit::MessagePayload({1, 0x40}, datakit::AddVvcRest("SPMAGGLO")));
    EXPECT_EQ(GlowsOf(*other), (std::vector<std::string>{"SPFIRESR", "SPMAGGLO"}));
    EXPECT_EQ(log.Count("refused"), 0u);
}

// A creature attaches an animation by name to its one visual: once, told
// to the other machines once; a name without a resource or a creature
// outside an area attaches nothing; removal goes by name field and kind.
TEST_F(CMessageVisualEffectsTest, ACreatureAttachesAGlowOnceAndTellsTheOthersOnce)
{
    Connect(1);
    CGameSprite* creature = Controlled(1);
    creature->AddVisualEffect(CResRef("NOSUCH"));
    EXPECT_EQ(creature->m_visualEffectId, -1) << "no visual kept for a name without a resource";
    EXPECT_EQ(Effects().size(), 0u);
    creature->AddVisualEffect(CResRef("SPMAGGLO"));
    creature->AddVisualEffect(CResRef("SPMAGGLO"));
    creature->AddVisualEffect(CResRef("ONLYCEV"));
    m_app->m_network.PumpMessages();
    // The cell animation's cell has no VVC name.
    EXPECT_EQ(GlowsOf(*creature), (std::vector<std::string>{"SPMAGGLO", ""}));
    const std::vector<std::string> sent = Sent(CMessageAddVVCInternal::kSubtype);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(8), datakit::AddVvcRest("SPMAGGLO"));
    EXPECT_EQ(sent[1].substr(8), datakit::AddVvcRest("ONLYCEV"));
    EXPECT_EQ(Effects().size(), 1u);

    // Kind 2 looks at the animation's name, kind 1 at the VVC's.
    creature->RemoveVisualEffect(CResRef("LONGCEV"), 1);
    EXPECT_EQ(GlowsOf(*creature).size(), 2u);
    creature->RemoveVisualEffect(CResRef("ONLYCEV"), 2);
    EXPECT_EQ(GlowsOf(*creature), (std::vector<std::string>{"SPMAGGLO"}));
    creature->RemoveVisualEffect(CResRef("SPMAGGLO"), 1);
    EXPECT_TRUE(GlowsOf(*creature).empty());

    CGameSprite* away = Creature();
    away->AddVisualEffect(CResRef("SPMAGGLO"));
    EXPECT_EQ(away->m_visualEffectId, -1);
}

// Every cut of a valid frame, and a name or area name of 9 bytes, is
// refused with the receiver's one line naming the class; nothing changes.
TEST_F(CMessageVisualEffectsTest, EveryCutAndOverlongNameIsRefusedWithOneLineNamingTheClass)
{
    Connect(2);
    CGameSprite* creature = Controlled(2);
    creature->AddVisualCell(CResRef("SPFIRESR"));
    const struct {
        int32_t subtype;
        std::string whole;
        std::string overlong;
        const char* name;
    } cases[] = {
        {CMessageStartVEF::kSubtype, datakit::StartVefRest("ONLYCEV", "TESTAR", 1, 2, 3, 4, 5),
         datakit::StartVefRest("ONLYCEV", "TESTAREAX", 1, 2, 3, 4, 5), "CMessageStartVEF"},
        {CMessageRemoveVVCInternal::kSubtype, datakit::RemoveVvcRest("SPFIRESR", 1),
         datakit::RemoveVvcRest("SPFIRESRX", 1), "CMessageRemoveVVCInternal"},
        {CMessageAddVVCInternal::kSubtype, datakit::AddVvcRest("SPMAGGLO"), datakit::AddVvcRest("SPMAGGLOX"),
         "CMessageAddVVCInternal"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("Refused 'C' frame ") + c.name;
        const std::string whole = datakit::MessagePayload({1, 0x40}, c.whole);
        for (uint32_t length = 0; length < whole.size(); ++length) {
            LogCapture log;
            Receive(c.subtype, whole.substr(0, length));
            EXPECT_EQ(log.Count(line.c_str()), 1u) << c.name << " cut at " << length;
            EXPECT_EQ(log.Count("Refused"), 1u) << c.name << " cut at " << length;
        }
        LogCapture log;
        Receive(c.subtype, datakit::MessagePayload({1, 0x40}, c.overlong));
        EXPECT_EQ(log.Count(line.c_str()), 1u) << c.name << " with a name of 9";
    }
    EXPECT_EQ(Effects().size(), 1u) << "only the creature's own visual";
    EXPECT_EQ(GlowsOf(*creature), (std::vector<std::string>{"SPFIRESR"}));
}

// An effect whose owner is unknown to its sender arrives with the pair
// (0, -1): it still starts, owned by no object.
TEST_F(CMessageVisualEffectsTest, AnEffectWithNoOwnerStillStarts)
{
    Connect(2);
    LogCapture log;
    Receive(CMessageStartVEF::kSubtype, datakit::MessagePayload({0, 0xFFFFFFFFu},
                                                                datakit::StartVefRest("ONLYCEV", "TESTAR", 30, 40, 50,
                                                                                      60, 7)));
    EXPECT_EQ(log.Count("Refused"), 0u);
    const std::vector<CVisualEffect*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_ownerId, -1);
    EXPECT_EQ(effects[0]->m_position, CPoint(30, 40));
    EXPECT_EQ(effects[0]->m_height, 7);

    // Sent for an owner the sender does not know, it carries that pair.
    CMessageStartVEF message(CResRef("ONLYCEV"), "TESTAR", CPoint(30, 40), CPoint(50, 60), 7, -1, -1);
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    message.Marshal(&payload, &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), size),
              datakit::MessagePayload({0, 0xFFFFFFFFu}, datakit::StartVefRest("ONLYCEV", "TESTAR", 30, 40, 50, 60, 7)));
    delete[] payload;
}

// One message from the other machine naming an effect that starts itself
// every tick sets going what the budget of one message allows, and no
// more: on this machine and in what it announces.
TEST_F(CMessageVisualEffectsTest, OneMessageStartingASelfStartingEffectStaysWithinTheBudget)
{
    Connect(2);
    LoadForPlay();
    LogCapture log;
    Receive(CMessageStartVEF::kSubtype, datakit::MessagePayload({0, 0xFFFFFFFFu},
                                                                datakit::StartVefRest("SELFTICK", "TESTAR", 30, 40, 50,
                                                                                      60, 7)));
    ASSERT_EQ(Effects().size(), 1u);
    const int32_t head = Effects()[0]->m_id;
    for (int32_t tick = 0; tick < 24; ++tick) {
        m_area->AIUpdate();
        m_app->m_network.PumpMessages();
        m_app->m_router.ProcessMessages();
        ASSERT_LE(Effects().size(), size_t(1 + CSourceBudget::kObjects)) << tick;
    }
    EXPECT_EQ(Effects().size(), size_t(1 + CSourceBudget::kObjects));
    EXPECT_EQ(MadeFrom(head), CSourceBudget::kObjects);
    EXPECT_EQ(log.Count("Visual effect SELFTICK refused: "), 1u);
    EXPECT_LE(Sent(CMessageStartVEF::kSubtype).size(), size_t(CSourceBudget::kObjects));
}

} // namespace

// Objects made and deleted during play on one machine of a session reach
// the others: a started game receives the other machines' announcements
// ('O','A') and deletions ('O','d' on the host, 'O','D' on a client) at its
// dispatcher, and what it announces itself builds the same object there.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/ObjectControlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string Name(const std::string& name) { return std::string(1, char(name.size())) + name; }

std::string Frame(char minor, const std::string& payload) { return std::string("\xFFO", 2) + minor + payload; }

// 'O','A' of a creature by its resource name.
std::string NamedCreature(uint32_t player, uint32_t remote, const std::string& resRef, const std::string& area,
                          int32_t x, int32_t y, uint8_t ea)
{
    const std::string data = Name(resRef) + Name(area) + U32(uint32_t(x)) + U32(uint32_t(y)) + std::string(1, char(ea));
    return Frame('A', U32(player) + U32(remote) + std::string(1, char(49)) + U32(uint32_t(data.size())) + data);
}

// 'O','A' of a copy of the creature known by (copiedPlayer, copiedRemote).
std::string CopiedCreature(uint32_t player, uint32_t remote, uint32_t copiedPlayer, uint32_t copiedRemote,
                           const std::string& area)
{
    const std::string data = std::string(1, '\xFF') + U32(copiedRemote) + U32(copiedPlayer) + Name(area) + U32(150)
                             + U32(130) + std::string(1, char(128));
    return Frame('A', U32(player) + U32(remote) + std::string(1, char(49)) + U32(uint32_t(data.size())) + data);
}

std::string Pairs(std::initializer_list<std::pair<uint32_t, uint32_t>> pairs)
{
    std::string out(2, '\0');
    out[0] = char(pairs.size());
    for (const auto& [player, remote] : pairs)
        out += U32(player) + U32(remote);
    return out;
}

class ObjectsMadeInPlayTest : public GameSessionFixture {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        Override("STANDIN.CRE", Creature("Standin", 0));
        Override("DIALOGMO.CRE", Creature("Stranger", 0));
        datakit::ItemFileData ring;
        ring.itemType = 10;
        Override("RING01.ITM", datakit::ItemFile(ring));
    }
    void StartAs(int machine)
    {
        // The game starts alone, then joins: a client would ask the host
        // for the start area.
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        Connect(machine);
        m_area = m_game->GetLoadedArea("AR0100");
        ASSERT_NE(m_area, nullptr);
    }
    bool Dispatch(int slot, const std::string& frame)
    {
        return m_app->m_messenger.DispatchFrame(slot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                uint32_t(frame.size()));
    }
    CGameObject* Mapped(uint32_t player, uint32_t remote) const
    {
        uint32_t id = 0;
        CGameObject* object = nullptr;
        if (!m_game->m_remoteObjects.Find(player, remote, &id)
            || m_game->m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess)
            return nullptr;
        return object;
    }
    // Creatures of that resource standing in the area.
    int CreaturesNamed(const char* resRef) const
    {
        int count = 0;
        for (int32_t index = 0; index <= m_game->m_objectRegistry.GetHighestIndex(); ++index) {
            const CGameObject* object = CGameObjectRegistry::GetEntryObject(index);
            if (object && object != CGameObjectRegistry::FreeMark()
                && object->GetObjectType() == CGameObject::kTypeCreature && object->m_area == m_area)
                count += std::strncmp(static_cast<const CGameSprite*>(object)->m_resRef.GetResRef(), resRef, 8) == 0;
        }
        return count;
    }
    int CreaturesInArea() const
    {
        int count = 0;
        for (int32_t index = 0; index <= m_game->m_objectRegistry.GetHighestIndex(); ++index) {
            const CGameObject* object = CGameObjectRegistry::GetEntryObject(index);
            count += object && object != CGameObjectRegistry::FreeMark()
                     && object->GetObjectType() == CGameObject::kTypeCreature && object->m_area == m_area;
        }
        return count;
    }
    CGameSprite* CreatureOf(int32_t id) const
    {
        CGameObject* object = nullptr;
        if (m_game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            return nullptr;
        return static_cast<CGameSprite*>(object);
    }
    // What this machine sent, once its network has passed it on.
    size_t SentFromHere(char minor) const
    {
        m_app->m_network.PumpMessages();
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            count += frame.from == m_app->m_network.GetLocalPlayerID() && frame.bytes.size() >= 3
                     && frame.bytes[1] == 'O' && frame.bytes[2] == minor;
        return count;
    }

    CGameArea* m_area = nullptr;
};

// A client builds what the host announces once per pair, where the sender
// put it (on its search cell), stand-ins for creatures it lacks and copies
// of creatures it knows, and announces none of it back.
TEST_F(ObjectsMadeInPlayTest, AnnouncedCreaturesAreBuiltOnceWhereTheirSenderPutThem)
{
    StartAs(1);
    EXPECT_TRUE(Dispatch(0, NamedCreature(1, 900, "STANDIN", "AR0100", 100, 70, 128)));
    EXPECT_FALSE(Dispatch(0, NamedCreature(1, 900, "STANDIN", "AR0100", 100, 70, 128)));
    auto* standin = static_cast<CGameSprite*>(Mapped(1, 900));
    ASSERT_NE(standin, nullptr);
    EXPECT_EQ(CreaturesNamed("STANDIN"), 1);
    EXPECT_EQ(standin->m_area, m_area);
    EXPECT_EQ(standin->m_position.x, 96); // its search cell's corner
    EXPECT_EQ(standin->m_position.y, 60);
    EXPECT_EQ(standin->m_controllerPlayer, 1);
    EXPECT_EQ(standin->m_controllerObjectId, 900);
    EXPECT_EQ(m_area->FindScriptingName("Standin"), standin);

    // A name this install lacks stands in as the default talker; an
    // allegiance below 16 makes it one of the game's creatures.
    EXPECT_TRUE(Dispatch(0, NamedCreature(1, 901, "GONE", "AR0100", 100, 60, 2)));
    auto* stranger = static_cast<CGameSprite*>(Mapped(1, 901));
    ASSERT_NE(stranger, nullptr);
    EXPECT_STREQ(stranger->m_scriptName, "Stranger");
    EXPECT_EQ(stranger->m_typeBytes[0], 2);
    EXPECT_EQ(stranger->GetAIType().m_ea, 2);
    EXPECT_EQ(m_game->m_lstFamiliars.GetCount(), 0);

    // Allegiance 3 is a familiar, kept by the game as a global creature.
    EXPECT_TRUE(Dispatch(0, NamedCreature(1, 907, "STANDIN", "AR0100", 120, 60, 3)));
    auto* familiar = static_cast<CGameSprite*>(Mapped(1, 907));
    ASSERT_NE(familiar, nullptr);
    ASSERT_EQ(m_game->m_lstFamiliars.GetCount(), 1);
    EXPECT_EQ(int32_t(reinterpret_cast<intptr_t>(m_game->m_lstFamiliars.GetHead())), familiar->m_id);
    EXPECT_TRUE(m_game->IsKeptInGameFile(familiar->m_id));
    EXPECT_FALSE(m_game->IsKeptInGameFile(standin->m_id)) << "allegiance 128 stays the area's";

    // A copy of a creature this machine knows under the sender's pair.
    EXPECT_TRUE(Dispatch(0, CopiedCreature(1, 902, 1, 900, "AR0100")));
    auto* copy = static_cast<CGameSprite*>(Mapped(1, 902));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->m_scriptName, "COPY");
    EXPECT_EQ(CreaturesNamed("STANDIN"), 3) << "the standin, the familiar and the copy";

    // Nothing for an area not loaded here, a copy of an unknown creature,
    // or another kind; an empty announcement is taken and builds nothing.
    const int before = CreaturesInArea();
    EXPECT_FALSE(Dispatch(0, NamedCreature(1, 903, "STANDIN", "AR0200", 200, 130, 128)));
    EXPECT_FALSE(Dispatch(0, CopiedCreature(1, 904, 1, 999, "AR0100")));
    EXPECT_FALSE(Dispatch(0, Frame('A', U32(1) + U32(905) + std::string(1, char(18)) + U32(1) + "x")));
    EXPECT_TRUE(Dispatch(0, Frame('A', U32(1) + U32(906) + std::string(1, char(49)) + U32(0))));
    for (uint32_t remote : {903u, 904u, 905u, 906u})
        EXPECT_EQ(Mapped(1, remote), nullptr) << remote;
    EXPECT_EQ(CreaturesInArea(), before);
    EXPECT_EQ(SentFromHere('A'), 0u);
}

// Damaged announcements build nothing and say why in one line.
TEST_F(ObjectsMadeInPlayTest, DamagedAnnouncementsAreRefusedWithALine)
{
    StartAs(1);
    const std::string good = NamedCreature(1, 910, "STANDIN", "AR0100", 200, 130, 128);
    const struct {
        const char* what;
        std::string frame;
        const char* line;
    } cases[] = {
        {"data past the frame", good.substr(0, good.size() - 3), "bytes of object data"},
        {"name of 9 bytes",
         Frame('A', U32(1) + U32(910) + std::string(1, char(49)) + U32(1 + 9 + 7 + 8 + 1)
                        + Name("STANDIN12") + Name("AR0100") + U32(0) + U32(0) + std::string(1, '\x80')),
         "damaged creature data"},
        {"container without its record",
         Frame('A', U32(1) + U32(910) + std::string(1, char(17)) + U32(11) + Name("AR0100") + U32(0)),
         "damaged container data"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(0, c.frame)) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what;
        EXPECT_EQ(Mapped(1, 910), nullptr) << c.what;
    }
    EXPECT_FALSE(m_app->m_messenger.m_bCreatingFromNetwork);
}

// A container made in play is announced with its contents, and what one
// machine announces another builds the same: the pile this program makes
// comes back as a second pile when its frame arrives under another pair.
TEST_F(ObjectsMadeInPlayTest, AContainerMadeInPlayIsBuiltWithItsContentsElsewhere)
{
    StartAs(1);
    CGameContainer* pile = CGameContainer::CreatePile(m_area, CRect(300, 200, 330, 220));
    ASSERT_NE(pile, nullptr);
    pile->AddItem(new CItem(CResRef("RING01")), 1, -1, 0);
    // The registry announces it before it holds the ring: announce again
    // as a machine would after filling it.
    const std::vector<uint8_t> data = pile->MarshalObject();
    ASSERT_GE(SentFromHere('A'), 1u);
    // The announcement as the writer lays it out: the record the pile
    // marshals (a pile on the ground, its box), its outline, no items yet.
    std::string sent;
    for (const std::string& frame : Frames(2, 1, 'O', 'A'))
        if (frame.size() > 11 && frame[11] == char(17) && frame.substr(7, 4) == datakit::LittleEndian32(uint32_t(pile->m_id)))
            sent = frame;
    const size_t recordAt = 16 + 7 + 4;
    ASSERT_GE(sent.size(), recordAt + 192);
    datakit::ContainerAnnouncement expected;
    expected.player = 2;
    expected.remoteId = uint32_t(pile->m_id);
    expected.area = "AR0100";
    expected.record = sent.substr(recordAt, 192);
    for (const CPoint& point : pile->GetPolygon())
        expected.outline.emplace_back(int16_t(point.x), int16_t(point.y));
    EXPECT_EQ(sent, datakit::ContainerAddFrame(expected));
    CAreaFileContainer record;
    std::memcpy(&record, expected.record.data(), sizeof record);
    EXPECT_EQ(record.m_type, CONTAINER_TYPE_PILE);
    EXPECT_EQ(CRect(record.m_boxLeft, record.m_boxTop, record.m_boxRight + 1, record.m_boxBottom + 1), pile->m_box);

    const std::string announced =
        Frame('A', U32(3) + U32(55) + std::string(1, char(17)) + U32(uint32_t(data.size()))
                       + std::string(reinterpret_cast<const char*>(data.data()), data.size()));
    EXPECT_TRUE(Dispatch(2, announced));
    EXPECT_FALSE(Dispatch(2, announced));
    auto* copy = static_cast<CGameContainer*>(Mapped(3, 55));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pile);
    EXPECT_EQ(copy->m_area, m_area);
    EXPECT_EQ(copy->m_containerType, CGameContainer::kTypePile);
    EXPECT_EQ(copy->m_box, pile->m_box);
    ASSERT_EQ(copy->CountItems(), 1);
    EXPECT_EQ(std::string(copy->GetItem(0)->GetFileRecord().m_itemId, 6), "RING01");
}

// Every cut of a container's announcement is refused with one line and
// builds nothing, whether the frame ends early under its whole length or
// the length itself is cut; the whole frame then builds the container.
TEST_F(ObjectsMadeInPlayTest, EveryCutOfAContainerAnnouncementIsRefusedWithOneLine)
{
    StartAs(1);
    CGameContainer* pile = CGameContainer::CreatePile(m_area, CRect(300, 200, 330, 220));
    ASSERT_NE(pile, nullptr);
    pile->AddItem(new CItem(CResRef("RING01")), 1, -1, 0);
    const std::vector<uint8_t> bytes = pile->MarshalObject();
    const std::string data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string head = U32(3) + U32(56) + std::string(1, char(17));
    const std::string whole = Frame('A', head + U32(uint32_t(data.size())) + data);
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(2, whole.substr(0, cut))) << "frame cut to " << cut;
        // The router refuses a frame shorter than the header, the
        // announcement's reader the rest.
        EXPECT_EQ(log.Count("Refused packet 'O','A'") + log.Count("Object announcement refused"), 1u)
            << "frame cut to " << cut;
    }
    for (size_t cut = 1; cut < data.size(); ++cut) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(2, Frame('A', head + U32(uint32_t(cut)) + data.substr(0, cut)))) << "data cut to " << cut;
        EXPECT_EQ(log.Count("damaged container data"), 1u) << "data cut to " << cut;
    }
    EXPECT_EQ(Mapped(3, 56), nullptr);
    EXPECT_FALSE(m_app->m_messenger.m_bCreatingFromNetwork);
    EXPECT_TRUE(Dispatch(2, whole));
    auto* copy = static_cast<CGameContainer*>(Mapped(3, 56));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CountItems(), 1);
}

// The host deletes an object when its controller says so, queues the pair
// for everyone and never sends the deletion back; a client deletes what
// the host lists.
TEST_F(ObjectsMadeInPlayTest, DeletionsComeFromTheControllerThroughTheHost)
{
    StartAs(0);
    ASSERT_TRUE(Dispatch(2, NamedCreature(3, 77, "STANDIN", "AR0100", 200, 130, 128)));
    const int32_t id = Mapped(3, 77)->m_id;
    EXPECT_FALSE(Dispatch(1, Frame('d', U32(3) + U32(77)))); // not its controller
    EXPECT_NE(Mapped(3, 77), nullptr);
    EXPECT_TRUE(Dispatch(2, Frame('d', U32(3) + U32(77))));
    EXPECT_EQ(Mapped(3, 77), nullptr);
    EXPECT_EQ(CreatureOf(id), nullptr);
    EXPECT_EQ(CreaturesNamed("STANDIN"), 0);
    EXPECT_EQ(SentFromHere('d'), 0u);
    EXPECT_EQ(m_game->m_remoteObjects.GetRemovalCount(), 1);
    m_app->m_messenger.SendObjectControlChanges();
    m_app->m_network.PumpMessages();
    for (uint32_t player : {2u, 3u})
        EXPECT_EQ(Frames(1, player, 'O', 'D'), std::vector<std::string>{Frame('D', Pairs({{3, 77}}))}) << player;
}

TEST_F(ObjectsMadeInPlayTest, AClientDeletesWhatTheHostLists)
{
    StartAs(1);
    ASSERT_TRUE(Dispatch(0, NamedCreature(1, 80, "STANDIN", "AR0100", 200, 130, 128)));
    ASSERT_TRUE(Dispatch(0, NamedCreature(3, 81, "STANDIN", "AR0100", 250, 130, 128)));
    EXPECT_FALSE(Dispatch(2, Frame('D', Pairs({{1, 80}})))); // only the host lists deletions
    EXPECT_EQ(CreaturesNamed("STANDIN"), 2);
    EXPECT_TRUE(Dispatch(0, Frame('D', Pairs({{1, 80}, {1, 12345}, {3, 81}}))));
    EXPECT_EQ(CreaturesNamed("STANDIN"), 0);
    EXPECT_EQ(Mapped(1, 80), nullptr);
    EXPECT_EQ(Mapped(3, 81), nullptr);
    EXPECT_EQ(SentFromHere('d'), 0u);
    LogCapture log;
    EXPECT_FALSE(Dispatch(0, Frame('D', std::string("\x05\x00", 2) + U32(1) + U32(2))));
    EXPECT_EQ(log.Count("Object deletions refused"), 1u);
}

} // namespace

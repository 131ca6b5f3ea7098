// The messages that carry a creature's statistics lists to the machines that
// hold a copy of it: built from the sender's creature, sent as frames, read
// through the factory and run on the receiver's copy.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/ConditionFrameWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every payload here opens with this pair as its eight-byte reference. Copy() registers the same
// pair, so a frame that names it resolves to the local creature.
constexpr uint32_t kPlayer = 2;
constexpr uint32_t kRemote = 0x44;

// One creature plays both sides: a message is built from its derived stats and marshalled, then
// the stats or the animation are changed, and the received message runs on that same creature.
// What a test finds after Run() therefore comes from the bytes, provided the state was changed in
// between.
class CMessageStatsListsTest : public CreatureAppTest {
protected:
    // A creature whose copy here stands for the other machine's creature
    // (player 2, remote id 0x44), with its own colours 10 to 16.
    CGameSprite* Copy()
    {
        datakit::CreatureFile file;
        // A body that keeps the colours it is given.
        file.animation = kStandInBody;
        file.colors = {10, 11, 12, 13, 14, 15, 16};
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        // The two controller fields are what the sender writes as the reference in place of its
        // local id. The entry in m_remoteObjects serves the way back, from the pair to m_id, so
        // both must hold the same values.
        creature->m_controllerPlayer = int32_t(kPlayer);
        creature->m_controllerObjectId = int32_t(kRemote);
        Game().m_remoteObjects.Add(kPlayer, kRemote, uint32_t(creature->m_id), 0);
        return creature;
    }
    static std::string Payload(CMessage& message)
    {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        // Marshal hands over a new[] buffer that the caller must free. The bytes are copied with
        // their explicit size first, since a payload holds zero bytes that would end a C string
        // early.
        message.Marshal(&data, &size);
        std::string bytes(reinterpret_cast<const char*>(data), size);
        delete[] data;
        return bytes;
    }
    // The received frame: the header, then the payload as sent.
    static std::unique_ptr<CMessage> Receive(int32_t subtype, const std::string& payload, int32_t* result)
    {
        // The writer yields a header and a reference, but the payload already starts with its own
        // reference. Cutting to 3 bytes keeps only the header (0xFF, 'C', subtype); otherwise the
        // reference would stand there twice.
        std::string frame = datakit::MessageFrame(uint8_t(subtype), {kPlayer, kRemote});
        frame.resize(3);
        frame += payload;
        std::unique_ptr<CMessage> message(CreateMessageOfSubtype(subtype));
        *result = message->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        // The message is returned even when it was refused, so a test must look at the result
        // before it runs it.
        return message;
    }
};

} // namespace

TEST_F(CMessageStatsListsTest, ColourListsReachTheCopysAnimation)
{
    CGameSprite* creature = Copy();
    ASSERT_NE(creature, nullptr);
    CEffectiveStats& stats = creature->m_derivedStats;
    stats.m_colorRanges.Add(2, 90);
    stats.m_colorRanges.Add(5, 91);
    stats.m_colorEffects.AddTail(new CColorEffect{1, 4, 0x102030, 0x105});
    CMessageColorUpdate sent(creature, creature->m_id, creature->m_id);
    const std::string payload = Payload(sent);
    // Reference, 4 range bytes, 12 effect bytes.
    ASSERT_EQ(payload.size(), 8u + 4 + 4 + 4 + 12);
    // Offset 12 is the 8-byte reference plus the 4-byte count. Each range is an index byte and a
    // colour byte: 2 and 90 give 02 5A, 5 and 91 give 05 5B.
    EXPECT_EQ(payload.substr(12, 4), std::string("\x02\x5A\x05\x5B", 4));
    // The same bytes come from a separate writer, so a layout error shared by Marshal and
    // Unmarshal can't cancel itself out unseen.
    EXPECT_EQ(payload, datakit::MessagePayload({kPlayer, kRemote},
                                               datakit::ColorUpdatePayloadRest({{2, 90}, {5, 91}},
                                                                               {{1, 4, {}, 0x102030, 0x105}})));

    // The copy shows other colours than its own until the update runs.
    auto* animation = CGameAnimationTypeStandIn::Of(creature->m_pAnimation);
    ASSERT_NE(animation, nullptr);
    // 99 is neither one of the creature's own colours nor one of the sent ones, so a slot that
    // Run() fails to write shows up below.
    for (uint8_t& color : animation->m_colorRanges)
        color = 99;
    int32_t result = 0;
    std::unique_ptr<CMessage> received = Receive(CMessageColorUpdate::kSubtype, payload, &result);
    ASSERT_EQ(result, 1);
    // The cast relies on the factory having picked the class by kSubtype.
    auto& update = static_cast<CMessageColorUpdate&>(*received);
    EXPECT_EQ(update.m_targetId, creature->m_id);
    ASSERT_EQ(update.m_colorEffects.GetCount(), 1);
    EXPECT_EQ(update.m_colorEffects.GetHead()->m_color, 0x102030u);
    EXPECT_EQ(update.m_colorEffects.GetHead()->m_parameter, 0x105u);
    received->Run();
    // Only slots 2 and 5 take the sent colours. The other five go from 99 back to the creature's
    // own 10 + i, so the update starts from its own colours and lays the ranges over them.
    const uint8_t expected[7] = {10, 11, 90, 13, 14, 91, 16};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(animation->m_colorRanges[i], expected[i]) << i;

    // Empty lists put the creature's own colours back.
    stats.m_colorRanges.ClearAll();
    stats.m_colorEffects.ClearAll();
    CMessageColorUpdate reset(creature, creature->m_id, creature->m_id);
    // The assignment destroys the first message, so the reference update must not be used from
    // here on.
    received = Receive(CMessageColorUpdate::kSubtype, Payload(reset), &result);
    ASSERT_EQ(result, 1);
    received->Run();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(animation->m_colorRanges[i], 10 + i) << i;
}

TEST_F(CMessageStatsListsTest, ImmunityListsReplaceTheCopysLists)
{
    CGameSprite* creature = Copy();
    ASSERT_NE(creature, nullptr);
    CEffectiveStats& stats = creature->m_derivedStats;
    stats.m_weaponImmunities.AddTail(new CWeaponIdentification{20, 0x10, 0x10, 2});
    stats.m_weaponImmunities.AddTail(new CWeaponIdentification{0, 0, 0, 5});
    // This is a copy of the shared constant, narrowed to one race and one alignment; the remaining
    // fields stay as wide as AnyObject has them.
    CAIObjectType orcs = CAIObjectType::AnyObject;
    orcs.m_race = 4;
    orcs.m_alignment = 0x13;
    stats.m_creatureImmunities.Add(orcs);

    CMessageWeaponImmumityUpdate weapons(creature, creature->m_id, creature->m_id);
    CMessageUpdateImmunities kinds(stats.m_creatureImmunities, creature->m_id, creature->m_id);
    // Both payloads are turned into bytes before the lists change below, because the same stats
    // serve as source and as destination.
    const std::string weaponPayload = Payload(weapons);
    const std::string kindPayload = Payload(kinds);
    // 8 bytes of reference and a 4-byte count come before two records of 16 bytes. The creature
    // kinds use a 2-byte count and 7 bytes for the single record.
    EXPECT_EQ(weaponPayload.size(), 12u + 32);
    EXPECT_EQ(kindPayload.size(), 10u + 7);

    // The copy held other lists; they are replaced.
    stats.m_weaponImmunities.ClearAll();
    // If Run() appended instead of replacing, the count below would be 3 and this entry would be
    // the head.
    stats.m_weaponImmunities.AddTail(new CWeaponIdentification{9, 0, 0, 9});
    stats.m_creatureImmunities.ClearAll();
    int32_t result = 0;
    std::unique_ptr<CMessage> received = Receive(CMessageWeaponImmumityUpdate::kSubtype, weaponPayload, &result);
    ASSERT_EQ(result, 1);
    received->Run();
    received = Receive(CMessageUpdateImmunities::kSubtype, kindPayload, &result);
    ASSERT_EQ(result, 1);
    received->Run();

    ASSERT_EQ(stats.m_weaponImmunities.GetCount(), 2);
    EXPECT_EQ(stats.m_weaponImmunities.GetHead()->m_itemType, 20);
    EXPECT_EQ(stats.m_weaponImmunities.GetTail()->m_enchantment, 5u);
    // The probe equals neither received entry field by field, so a match here has to come from the
    // matching rules and not from plain equality.
    EXPECT_TRUE(stats.m_weaponImmunities.Matches(CWeaponIdentification{3, 0, 0, 4}));
    ASSERT_EQ(stats.m_creatureImmunities.GetCount(), 1);
    EXPECT_EQ(stats.m_creatureImmunities.GetHead()->m_race, 4);
    EXPECT_EQ(stats.m_creatureImmunities.GetHead()->m_alignment, 0x13);
    // Race 4 and alignment 0x13 agree with the entry; the other values differ from AnyObject's
    // defaults or not without mattering, as those fields were left open.
    EXPECT_TRUE(stats.m_creatureImmunities.Matches(CAIObjectType(255, 1, 4, 2, 0, 1, 0x13, 8)));
}

TEST_F(CMessageStatsListsTest, CountsTheFrameDoesNotHoldAreRefused)
{
    CGameSprite* creature = Copy();
    ASSERT_NE(creature, nullptr);
    // With the 3-byte header this reference ends at offset 11, where the first count of each case
    // stands.
    const std::string reference = datakit::MessagePayload({kPlayer, kRemote});
    auto count32 = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
    // The ranges count is a length in bytes: 2 covers just "ab", which puts the effects count at
    // 11 + 4 + 2 = 17. The creature kind count is in records: 3 need 21 bytes and 14 follow. A
    // count of -2 is read unsigned, as 4294967294, and so fails as too large.
    const struct {
        int32_t subtype;
        std::string rest;
        const char* logged;
    } cases[] = {
        {CMessageColorUpdate::kSubtype, count32(40) + std::string(10, '\0'), "colour ranges 40 at offset 11"},
        {CMessageColorUpdate::kSubtype, count32(-2), "colour ranges 4294967294 at offset 11"},
        {CMessageColorUpdate::kSubtype, count32(2) + "ab" + count32(24) + std::string(12, '\0'),
         "colour effects 24 at offset 17"},
        {CMessageWeaponImmumityUpdate::kSubtype, count32(64) + std::string(16, '\0'), "weapon immunities 64 at"},
        {CMessageUpdateImmunities::kSubtype, std::string("\x03\x00", 2) + std::string(14, '\0'),
         "creature kind count 3 at offset 11"},
    };
    // The reader leaves the reason for the receiver's one line, which names
    // the class; the reader itself writes none.
    for (const auto& c : cases) {
        LogCapture log;
        // Called for each case ahead of the reader, so that the reason formatted below belongs to
        // this frame and not to the previous case.
        BeginFrameRefusals();
        int32_t result = 1;
        Receive(c.subtype, reference + c.rest, &result);
        EXPECT_EQ(result, 0) << c.logged;
        char reason[160];
        FormatFrameRefusal(GetFrameRefusal(), reason, sizeof(reason));
        // The expected texts are fragments, one of them without its offset, hence a search and not
        // a comparison.
        EXPECT_NE(std::string(reason).find(c.logged), std::string::npos) << reason;
        EXPECT_TRUE(log.Lines().empty()) << c.logged;
    }
    // A frame that stops inside the counts is dropped as well.
    int32_t result = 1;
    // One byte of the four-byte count is present, so the reader has to stop before it has a count
    // to judge.
    Receive(CMessageColorUpdate::kSubtype, reference + "\x02", &result);
    EXPECT_EQ(result, 0);
}

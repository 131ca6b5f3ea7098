// The messages on a creature's condition, colours, portraits, familiars,
// effects, overlays and spells: their payloads against the data-kit frame
// writers, what they change where they run on creatures built from
// data-kit creature files, a door and a static, and the one line each
// refused frame leaves.
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageVisualEffects.h"

#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageFactory.h"
#include "pellix/resman/ResOverrides.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tests/support/FrameRefusals.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/ConditionFrameWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// Named so that the batched build keeps its helpers apart from the other
// message tests' helpers of the same names.
namespace message_condition_test {

// The player half of the references used for the fixture's objects. Remote stores it as each
// object's controller, and StartSession seats the same number in slot 1, so the three uses have to
// agree for a frame to find its target.
constexpr uint32_t kPlayer = 2;

// Marshal hands over an array that the caller must release with delete[], so the bytes are copied
// out first. The copy goes by size and not by terminator because payloads hold zero bytes. The
// result starts at the target reference: the three header bytes of a frame are not part of it.
std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// Writes the low byte first, so Le(0x1FF, 4) gives FF 01 00 00 and Le(3, 2) gives 03 00. At most
// four bytes may be asked for, since shifting a 32-bit value by 32 or more is undefined.
std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
    return out;
}

// A frame as a peer sends it, read by the class its subtype names and run.
std::unique_ptr<CMessage> Receive(const std::string& frame, int32_t* result)
{
    // The subtype is the third byte of the frame. Going through uint8_t keeps values above 127,
    // such as 137, from turning negative where char is signed. The subtype must be one the factory
    // builds, because the message is used at once.
    std::unique_ptr<CMessage> message(CreateMessageOfSubtype(uint8_t(frame[2])));
    *result = message->Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    return message;
}

// A failed ASSERT returns from this helper only: the refused message is not run, but the calling
// test goes on. Tests that expect a refusal therefore call Receive and look at the result
// themselves.
void ReceiveAndRun(const std::string& frame)
{
    int32_t result = 0;
    std::unique_ptr<CMessage> message = Receive(frame, &result);
    ASSERT_EQ(result, 1) << "subtype " << int(uint8_t(frame[2]));
    message->Run();
}

// An effect built by the factory from a 48-byte record, as items and
// spells hand them out.
CGameEffect* MakeEffect(uint16_t opcode, int32_t param2, uint16_t timing, uint32_t duration,
                        const char* resource = "")
{
    CItemEffectRecord record;
    record.InitForOpcode(opcode);
    record.m_dWFlags = uint32_t(param2);
    record.m_durationType = timing;
    record.m_duration = duration;
    // Copies at most eight characters and fills a shorter name up with zeros. A name of exactly
    // eight leaves no terminator, which the fixed-width field allows.
    std::strncpy(reinterpret_cast<char*>(record.m_res), resource, 8);
    // Both points and the source id are -1, so the effect names no source creature. The payload
    // test without dice counts on this when it expects m_sourceId to come back as -1.
    return CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// A param2 of -1 matches any value: CountOf(list, 24) counts panic effects whatever their
// parameter, while CountOf(list, 142, 36) counts only icon 36. An effect whose own parameter is -1
// can therefore not be singled out.
int CountOf(const CGameEffectList& list, int32_t opcode, int32_t param2 = -1)
{
    int count = 0;
    // GetNext returns the element and moves the position on, which is why the loop header has no
    // step of its own.
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        const CGameEffect* effect = list.GetNext(at);
        count += effect->m_effectId == opcode && (param2 == -1 || effect->m_dWFlags == param2) ? 1 : 0;
    }
    return count;
}

// A party member with colours and portraits (player 2's 0x30), a global
// creature (0x31), a door (0x32) and a static (0x33), in one area.
class CMessageConditionTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        datakit::CreatureFile member = StandInFile();
        member.colors = {10, 11, 12, 13, 14, 15, 16};
        member.portraitSmall = "MEMBERS";
        member.portraitLarge = "MEMBERL";
        member.ea = 2;
        m_member = Build(member);
        datakit::CreatureFile other = StandInFile();
        other.ea = 255;
        m_other = Build(other);
        ASSERT_NE(m_member, nullptr);
        ASSERT_NE(m_other, nullptr);
        m_area = &Area(std::vector<std::string>(20, std::string(40, '.')));
        Place(*m_member, *m_area, CPoint(100, 100));
        Place(*m_other, *m_area, CPoint(300, 100));
        m_door = new CGameDoor;
        uint32_t id = 0;
        // Add writes the new id into the local variable. The door's m_id is then set by hand, and
        // this must happen before Remote below, which maps the remote number to whatever m_id
        // holds at that moment.
        Game().m_objectRegistry.Add(&id, m_door, 0);
        m_door->m_id = int32_t(id);
        CAreaFileStatic record{};
        m_static = CGameStatic::Create(m_area, record);
        ASSERT_NE(m_static, nullptr);
        // Registration comes last because it copies each object's local id, so all four have to be
        // built and numbered by now.
        Remote(*m_member, 0x30);
        Remote(*m_other, 0x31);
        Remote(*m_door, 0x32);
        Remote(*m_static, 0x33);
    }
    // Links an object both ways. The controller fields on the object let a sent message name it as
    // (2, remote), and the entry in m_remoteObjects turns that pair back into the local id when a
    // frame is read. Setting only one side breaks either sending or receiving.
    void Remote(CGameObject& object, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(kPlayer);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(kPlayer, remote, uint32_t(object.m_id), 0);
    }
    // A session in which player 2 sends from slot 1.
    void StartSession()
    {
        // Needed only by the test that passes frames through the messenger from slot 1. The other
        // tests hand the bytes straight to the message class and need no session.
        m_app->m_network.m_nSessionState = 1;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
    }
    CGameAnimationTypeStandIn& Body(CGameSprite& creature)
    {
        return *CGameAnimationTypeStandIn::Of(creature.m_pAnimation);
    }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_other = nullptr;
    CGameDoor* m_door = nullptr;
    CGameStatic* m_static = nullptr;
    CGameArea* m_area = nullptr;
    // References as player 2 would write them. The second number is the sender's id for the
    // object, not the local m_id, and has to match the one given to Remote in SetUp.
    const datakit::ObjectReference kMember{kPlayer, 0x30};
    const datakit::ObjectReference kOther{kPlayer, 0x31};
    const datakit::ObjectReference kDoor{kPlayer, 0x32};
    const datakit::ObjectReference kStatic{kPlayer, 0x33};
};

TEST_F(CMessageConditionTest, ConditionMessagesChangeTheCreature)
{
    // Reaction: only the low byte is kept.
    ReceiveAndRun(datakit::MessageFrame(CMessageUpdateReaction::kSubtype, kMember, Le(0x1FF, 4)));
    // 0x1FF is 511; with the upper bytes dropped, 0xFF remains, which is 255.
    EXPECT_EQ(m_member->m_nReaction, 255);

    // Happiness keeps the one before and notes the change.
    ReceiveAndRun(datakit::MessageFrame(CMessageSetHappiness::kSubtype, kMember, Le(3, 2)));
    // The first message already moved happiness to 3. Clearing the flag here means the 1 expected
    // below can only come from the second message, which moves 3 to previous and stores 5.
    m_member->m_bHappinessChanged = 0;
    ReceiveAndRun(datakit::MessageFrame(CMessageSetHappiness::kSubtype, kMember, Le(5, 2)));
    EXPECT_EQ(m_member->m_nHappiness, 5);
    EXPECT_EQ(m_member->m_nPreviousHappiness, 3);
    EXPECT_EQ(m_member->m_bHappinessChanged, 1);

    // Death through an effect that joins no list.
    const int equipped = int(m_member->m_equipedEffectList.GetCount());
    const int timed = int(m_member->m_timedEffectList.GetCount());
    ReceiveAndRun(datakit::MessageFrame(CMessageSpriteDeath::kSubtype, kMember, Le(4, 4)));
    EXPECT_NE(m_member->m_baseStats.m_generalState & CGameSprite::kStateDead, 0u);
    EXPECT_EQ(int(m_member->m_equipedEffectList.GetCount()), equipped);
    EXPECT_EQ(int(m_member->m_timedEffectList.GetCount()), timed);

    // Petrification: 1 turns to stone, any other value cures (2 as 0), and
    // neither joins a list.
    constexpr uint32_t kStone = 0x80;
    // The death above left its bit in the base state. It is cleared in the base and derived words
    // so that the petrification cases start from a creature that is not dead.
    m_member->m_baseStats.m_generalState &= ~CGameSprite::kStateDead;
    m_member->m_derivedStats.m_stateFlags &= ~CGameSprite::kStateDead;
    // The order matters: each curing value follows a 1, so the stone bit is set beforehand and a
    // cure that did nothing would fail. Running 2 and 0 one after the other would let the second
    // pass untested.
    const struct {
        uint8_t value;
        bool stone;
    } petrify[] = {{1, true}, {2, false}, {1, true}, {0, false}};
    for (const auto& c : petrify) {
        ReceiveAndRun(datakit::MessageFrame(CMessageSpritePetrify::kSubtype, kMember, Le(c.value, 1)));
        EXPECT_EQ((m_member->m_baseStats.m_generalState & kStone) != 0, c.stone) << int(c.value);
        EXPECT_EQ(int(m_member->m_equipedEffectList.GetCount()), equipped) << int(c.value);
        EXPECT_EQ(int(m_member->m_timedEffectList.GetCount()), timed) << int(c.value);
    }
}

TEST_F(CMessageConditionTest, MoraleResetClampsTheLevelAndBreaksOrRestoresMorale)
{
    // Levels are held to 1 through 5: 9 is stored as 5, -3 and 0 as 1, and 3 stays. A failure of 0
    // gives morale 10, while 0x107 gives morale 0 and panic. The failing row stands last so that
    // the creature is still panicking when the next message lifts it.
    const struct {
        int32_t failure;
        int32_t level;
        int32_t storedLevel;
        uint8_t morale;
        bool panic;
    } cases[] = {
        {0, 9, 5, 10, false}, {0, -3, 1, 10, false}, {0, 0, 1, 10, false},
        {0, 3, 3, 10, false}, {0x107, 2, 2, 0, true},
    };
    for (const auto& c : cases) {
        ReceiveAndRun(datakit::MessageFrame(CMessageResetMorale::kSubtype, kMember, Le(c.failure, 4) + Le(c.level, 4)));
        EXPECT_EQ(m_member->m_nMoraleLevel, c.storedLevel) << c.level;
        EXPECT_EQ(m_member->m_baseStats.m_morale, c.morale) << c.failure;
        // The break value keeps only the low byte of the failure, so 0x107 is stored as 7.
        EXPECT_EQ(m_member->m_baseStats.m_moraleBreak, uint8_t(c.failure)) << c.failure;
        EXPECT_EQ(m_member->m_bMoraleFailure, c.failure != 0 ? 1 : 0);
        // The panic bit has to change in the base state and in the derived flags alike, so both
        // words are checked for each row.
        EXPECT_EQ((m_member->m_baseStats.m_generalState & 0x4) != 0, c.panic) << c.failure;
        EXPECT_EQ((m_member->m_derivedStats.m_stateFlags & 0x4) != 0, c.panic) << c.failure;
    }

    // Lifting the failure ends every panic and panic icon, whatever their
    // source, in both lists; another icon stays.
    m_member->m_equipedEffectList.AddTail(MakeEffect(24, 0, 2, 0, "SPWI999"));
    m_member->m_timedEffectList.AddTail(MakeEffect(24, 1, 1, 0));
    m_member->m_timedEffectList.AddTail(MakeEffect(142, 36, 1, 0, "SPPR101"));
    m_member->m_equipedEffectList.AddTail(MakeEffect(142, 36, 2, 0));
    m_member->m_timedEffectList.AddTail(MakeEffect(142, 35, 1, 0));
    ReceiveAndRun(datakit::MessageFrame(CMessageResetMorale::kSubtype, kMember, Le(0, 4) + Le(3, 4)));
    for (const CGameEffectList* list : {&m_member->m_equipedEffectList, &m_member->m_timedEffectList}) {
        EXPECT_EQ(CountOf(*list, 24), 0);
        EXPECT_EQ(CountOf(*list, 142, 36), 0);
    }
    EXPECT_EQ(CountOf(m_member->m_timedEffectList, 142, 35), 1);
    EXPECT_EQ(m_member->m_derivedStats.m_stateFlags & 0x4, 0u);

    // A door named by the message is left alone; an unknown target still
    // reads and runs without effect.
    const uint32_t doorFlags = m_door->m_flags;
    ReceiveAndRun(datakit::MessageFrame(CMessageResetMorale::kSubtype, kDoor, Le(1, 4) + Le(3, 4)));
    EXPECT_EQ(m_door->m_flags, doorFlags);
    // Failure 1 asks for a break, so morale still standing at 10 shows that the message to the
    // door did not reach the party member instead.
    EXPECT_EQ(m_member->m_baseStats.m_morale, 10);
    ReceiveAndRun(datakit::MessageFrame(CMessageResetMorale::kSubtype, {0, 0xFFFFFFFFu}, Le(1, 4) + Le(3, 4)));
    EXPECT_EQ(m_member->m_baseStats.m_morale, 10);

    // A sender's unknown creature travels as (0, -1).
    CMessageResetMorale unknown(1, 2, -1, 12345);
    // Neither id given to the constructor names an object here, so there is no controller to write
    // and the reference becomes player 0 with all bits set in the id.
    EXPECT_EQ(PayloadOf(unknown), datakit::MessagePayload({0, 0xFFFFFFFFu}, Le(1, 4) + Le(2, 4)));
}

TEST_F(CMessageConditionTest, ColoursPortraitsAndFamiliarsFollowTheController)
{
    CGameAnimationTypeStandIn& body = Body(*m_member);
    // 99 appears in none of the colours sent below, so a range that still reads 99 has not been
    // redrawn.
    for (uint8_t& color : body.m_colorRanges)
        color = 99;
    // Apply flag 0 stores the colours without redrawing; a reset draws them.
    ReceiveAndRun(datakit::MessageFrame(CMessageColorChange::kSubtype, kMember,
                                        std::string("\x01\x02\x03\x04\x05\x06\x07\x00", 8)));
    // The payload is seven colour bytes followed by the apply flag. With the flag at 0 the base
    // statistics take 1 to 7 while the body keeps 99, and the two stay apart until something
    // redraws.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m_member->m_baseStats.m_colors[i], i + 1);
        EXPECT_EQ(body.m_colorRanges[i], 99) << i;
    }
    // The reset carries nothing beyond its target. It takes the colours from the base statistics,
    // which is why the 1 to 7 stored above now show on the body.
    ReceiveAndRun(datakit::MessageFrame(CMessageColorReset::kSubtype, kMember));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(body.m_colorRanges[i], i + 1) << i;
    ReceiveAndRun(datakit::MessageFrame(CMessageColorChange::kSubtype, kMember,
                                        std::string("\x21\x22\x23\x24\x25\x26\x27\x01", 8)));
    // With the apply flag at 1 the body follows at once, without a reset; index 6 is the last of
    // the seven colours sent.
    EXPECT_EQ(body.m_colorRanges[6], 0x27);
    // A dispatcher's empty colour change applies what it reads.
    EXPECT_EQ(CMessageColorChange().m_apply, 1);

    // Portraits, upper-cased into the base statistics.
    ReceiveAndRun(datakit::MessageFrame(CMessageSetPortraitSmall::kSubtype, kMember,
                                        datakit::ShortNamePayloadRest("newsm")));
    ReceiveAndRun(datakit::MessageFrame(CMessageSetPortraitLarge::kSubtype, kMember,
                                        datakit::ShortNamePayloadRest("NEWLARGE")));
    // The fields are eight bytes wide and filled with zeros, so "newsm" becomes NEWSM and three
    // zeros. NEWLARGE uses all eight and leaves no terminator, so both are read by length.
    EXPECT_EQ(std::string(m_member->m_baseStats.m_portraitSmall, 8), std::string("NEWSM\0\0\0", 8));
    EXPECT_EQ(std::string(m_member->m_baseStats.m_portraitLarge, 8), "NEWLARGE");
    CMessageSetPortraitSmall portrait(CResRef("ABC"), m_member->m_id, m_member->m_id);
    EXPECT_EQ(PayloadOf(portrait), datakit::MessagePayload(kMember, datakit::ShortNamePayloadRest("ABC")));

    // A familiar: the global creature's whole type is replaced.
    CAIObjectType typed(255, 2, 3, 4, 5, 1, 0x11, -1);
    // Each identifier starts out non-zero, so the comparison with (3, 0, 0, 0, 0, 0, 0, -1) below
    // proves that the whole type was replaced and not just its first field.
    m_other->SetAITypeAll(typed, 1, 1);
    ReceiveAndRun(datakit::MessageFrame(CMessageFamiliarAdd::kSubtype, kOther, Le(1, 1)));
    EXPECT_EQ(m_other->GetAIType().m_ea, 255) << "a creature that is not global is left alone";
    // The same frame is sent again after this flag is set, so the flag alone explains why the
    // first one changed nothing.
    m_other->m_bGlobal = 1;
    ReceiveAndRun(datakit::MessageFrame(CMessageFamiliarAdd::kSubtype, kOther, Le(1, 1)));
    const CAIObjectType& familiar = m_other->GetAIType();
    EXPECT_TRUE(familiar.SameIdentifiers(CAIObjectType(3, 0, 0, 0, 0, 0, 0, -1)));
    EXPECT_TRUE(m_other->m_liveType.SameIdentifiers(CAIObjectType(3, 0, 0, 0, 0, 0, 0, -1)));
    // The list holds the creature's id cast to a pointer, not the creature's address, so a lookup
    // must use the same cast.
    EXPECT_NE(Game().m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(m_other->m_id))), nullptr);
    ReceiveAndRun(datakit::MessageFrame(CMessageFamiliarAdd::kSubtype, kOther, Le(0, 1)));
    // A value of 0 undoes the familiar: the first identifier becomes 128 and the id leaves the
    // list.
    EXPECT_EQ(m_other->GetAIType().m_ea, 128);
    EXPECT_EQ(Game().m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(m_other->m_id))), nullptr);

    // The summoner: set, then cleared to 0 and 0.
    ReceiveAndRun(datakit::MessageFrame(CMessageSetFamiliarSummoner::kSubtype, {0, 0xFFFFFFFFu}).substr(0, 3) + Le(0, 4)
                  + Le(uint32_t(m_member->m_id), 4));
    // This message has no target reference, so the frame is cut back to its three header bytes and
    // two words are appended. A first word of 0 sets the summoner, and the second is taken
    // directly as the id stored in the game.
    EXPECT_EQ(Game().m_bHasFamiliarSummoner, 1);
    EXPECT_EQ(Game().m_nFamiliarSummonerId, m_member->m_id);
    ReceiveAndRun(datakit::MessageFrame(CMessageSetFamiliarSummoner::kSubtype, {0, 0xFFFFFFFFu}).substr(0, 3) + Le(1, 4)
                  + Le(uint32_t(m_member->m_id), 4));
    // A first word of 1 clears the summoner. The frame still carries the member's id, but it is
    // ignored and 0 is stored.
    EXPECT_EQ(Game().m_bHasFamiliarSummoner, 0);
    EXPECT_EQ(Game().m_nFamiliarSummonerId, 0);
}

TEST_F(CMessageConditionTest, AddEffectPayloadMatchesTheFrameWriter)
{
    // Opcode 12 (damage) uses dice; its source is the other creature.
    m_other->m_controllerObjectId = 7;
    // The creature was registered as 0x31 in SetUp. Its controller id and this new entry both say
    // 7, so the effect's source is written as (2, 7) and resolves back to the same creature on
    // reading.
    Game().m_remoteObjects.Add(kPlayer, 7, uint32_t(m_other->m_id), 0);
    CItemEffectRecord record;
    record.InitForOpcode(12);
    record.m_targetType = 2;
    record.m_spellLevel = 3;
    record.m_effectAmount = 0;
    record.m_dWFlags = 0x10000;
    // The timing word holds two values: the low byte is the duration type and the high byte
    // becomes the effect's flags. 0x101 thus gives timing 1 and flags 1, which the expected fields
    // list separately.
    record.m_durationType = 0x100 | 1;
    record.m_duration = 0;
    record.m_probabilityLower = 5;
    std::memcpy(record.m_res, "SPWI101", 7);
    record.m_numDice = 3;
    record.m_diceSize = 6;
    record.m_savingThrowType = 4;
    record.m_saveMod = -2;
    record.m_special = 9;
    CGameEffect* effect =
        CGameEffect::CreateFromItemEffect(&record, CPoint(10, 20), m_other->m_id, CPoint(30, 40), -1);
    ASSERT_NE(effect, nullptr);
    // Dice or level bounds share the same two places in the payload, and this answer decides which
    // are written, so the test is only meaningful if it is true here.
    ASSERT_TRUE(effect->UsesDice());
    effect->m_school = 2;
    effect->m_param3 = 77;
    effect->m_projectileType = 0x1234;
    // Only one byte of the caster level travels: 0x10F is 271 and arrives as 0x0F, which is 15.
    // The projectile type above keeps both of its bytes.
    effect->m_casterLevel = 0x10F;
    effect->m_secondaryType = 4;
    effect->m_sourceRes = CResRef("SPWI101");
    effect->m_sourceType = 1;
    CMessageAddEffect sent(effect, 1, m_member->m_id, m_member->m_id);

    datakit::AddEffectFields fields;
    fields.opcode = 12;
    fields.targetType = 2;
    fields.power = 3;
    fields.param2 = 0x10000;
    fields.timing = 1;
    fields.probability2 = 5;
    fields.resource = "SPWI101";
    fields.dice1 = 3;
    fields.dice2 = 6;
    fields.saveType = 4;
    fields.saveBonus = -2;
    fields.special = 9;
    fields.school = 2;
    fields.flags = 1;
    fields.param3 = 77;
    fields.projectile = 0x1234;
    fields.casterLevel = 0x0F;
    fields.secondaryType = 4;
    fields.sourceResource = "SPWI101";
    fields.sourceType = 1;
    fields.addFlag = 1;
    fields.sourceX = 10;
    fields.sourceY = 20;
    fields.source = {kPlayer, 7};
    fields.targetX = 30;
    fields.targetY = 40;
    const std::string rest = datakit::AddEffectPayloadRest(fields);
    // The eight bytes are the target reference in front of the rest. The check fixes the whole
    // payload at 109 bytes, so a change in the frame writer's layout stops the test before the
    // comparison.
    ASSERT_EQ(8 + rest.size(), 102u + 7);
    EXPECT_EQ(PayloadOf(sent), datakit::MessagePayload(kMember, rest));

    int32_t result = 0;
    // The frame comes from the data-kit writer and not from Marshal, so reading is checked
    // independently and a mistake shared by Marshal and Unmarshal cannot hide.
    std::unique_ptr<CMessage> received = Receive(datakit::MessageFrame(CMessageAddEffect::kSubtype, kMember, rest), &result);
    ASSERT_EQ(result, 1);
    const CGameEffect* back = static_cast<CMessageAddEffect&>(*received).m_pEffect;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_numDice, 3);
    EXPECT_EQ(back->m_diceSize, 6);
    EXPECT_EQ(back->m_sourceId, m_other->m_id);
    EXPECT_EQ(back->m_source, CPoint(10, 20));
    EXPECT_EQ(back->m_target, CPoint(30, 40));
    EXPECT_EQ(back->m_flags, 1u);
    EXPECT_EQ(back->m_durationType, 1);
    EXPECT_EQ(back->m_casterLevel, 0x0F);
    EXPECT_EQ(back->m_projectileType, 0x1234);
    EXPECT_TRUE(back->m_sourceRes == "SPWI101");
    EXPECT_EQ(back->m_res, CResRef("SPWI101"));
}

TEST_F(CMessageConditionTest, AddEffectRebuildsTheEffectAndGoesToScriptedObjects)
{
    // Without dice the level bounds travel where the dice would be; the
    // resistance bits arrive as the flag word.
    CGameEffect* bounded = MakeEffect(0, 0, 0x300, 60);
    ASSERT_NE(bounded, nullptr);
    ASSERT_FALSE(bounded->UsesDice());
    bounded->m_maxLevel = 7;
    bounded->m_minLevel = 2;
    // The high byte of the timing 0x300 is 3, so both low flag bits are set, and the duration type
    // that is left is 0.
    EXPECT_EQ(bounded->m_flags & 3u, 3u);
    // The add flag travels too: forced, the creature keeps the effect.
    CMessageAddEffect sent(bounded, 1, m_member->m_id, m_member->m_id);
    const std::string payload = PayloadOf(sent);
    // Here the payload is what Marshal wrote, with only the three header bytes borrowed from the
    // frame writer, so the values below have made the full trip through both methods.
    std::string frame = datakit::MessageFrame(CMessageAddEffect::kSubtype, kMember).substr(0, 3) + payload;
    int32_t result = 0;
    std::unique_ptr<CMessage> received = Receive(frame, &result);
    ASSERT_EQ(result, 1);
    auto& add = static_cast<CMessageAddEffect&>(*received);
    ASSERT_NE(add.m_pEffect, nullptr);
    EXPECT_EQ(add.m_pEffect->m_maxLevel, 7);
    EXPECT_EQ(add.m_pEffect->m_minLevel, 2);
    EXPECT_EQ(add.m_pEffect->m_flags & 3u, 3u);
    EXPECT_EQ(add.m_pEffect->m_durationType, 0);
    EXPECT_EQ(add.m_pEffect->m_sourceId, -1);
    const int timed = int(m_member->m_timedEffectList.GetCount());
    // Run hands the effect to the creature and clears the message's pointer. That the pointer is
    // null afterwards shows the effect has a single owner, and the timed list has grown by one.
    add.Run();
    EXPECT_EQ(add.m_pEffect, nullptr);
    EXPECT_EQ(int(m_member->m_timedEffectList.GetCount()), timed + 1);

    // A source unknown here refuses the whole message.
    datakit::AddEffectFields fields;
    fields.opcode = 0;
    // No object is registered under player 5, id 9. The pair (0, -1) used further down also names
    // no object but means no source, and is accepted.
    fields.source = {5, 9};
    Receive(datakit::MessageFrame(CMessageAddEffect::kSubtype, kMember, datakit::AddEffectPayloadRest(fields)), &result);
    EXPECT_EQ(result, 0);

    // A door takes the effect; a static leaves it with the message.
    fields.source = {0, 0xFFFFFFFFu};
    for (const auto& target : {kDoor, kStatic}) {
        received = Receive(datakit::MessageFrame(CMessageAddEffect::kSubtype, target, datakit::AddEffectPayloadRest(fields)),
                           &result);
        ASSERT_EQ(result, 1);
        received->Run();
        // The pointer is null for the door, which took the effect, and still set for the static.
        // Both frames are read successfully; the difference arises only in Run.
        EXPECT_EQ(static_cast<CMessageAddEffect&>(*received).m_pEffect == nullptr, target.remote == kDoor.remote);
    }
}

TEST_F(CMessageConditionTest, ExpireCheckAndImmunityLists)
{
    // The clock is fixed so that the boundary is exact: an effect ending at 1000 is due when the
    // time is 1000, and one ending at 1001 is not. Their parameters, 0 and 1, tell them apart in
    // the counts below.
    Game().GetWorldTimer()->m_gameTime = 1000;
    CGameEffect* due = MakeEffect(0, 0, 0, 0);
    // Timing and end are set after the effect is built, so m_duration here is a point in game time
    // and not a length.
    due->m_durationType = CGameEffect::kTimingRunning;
    due->m_duration = 1000;
    CGameEffect* later = MakeEffect(0, 1, 0, 0);
    later->m_durationType = CGameEffect::kTimingRunning;
    later->m_duration = 1001;
    m_member->m_timedEffectList.AddTail(due);
    m_member->m_timedEffectList.AddTail(later);
    // Set away from 10 so that the last expectation shows that the check restores morale as well
    // as removing effects.
    m_member->m_baseStats.m_morale = 3;
    ReceiveAndRun(datakit::MessageFrame(CMessageFakeExpireCheck::kSubtype, kMember, Le(0, 4)));
    EXPECT_EQ(CountOf(m_member->m_timedEffectList, 0, 0), 0);
    EXPECT_EQ(CountOf(m_member->m_timedEffectList, 0, 1), 1);
    EXPECT_EQ(m_member->m_baseStats.m_morale, 10);

    // k = 0 empties the receiver's list.
    CAIObjectType orcs;
    orcs.m_race = 4;
    // An entry is added first, as a list that was empty from the start would prove nothing.
    m_member->m_derivedStats.m_creatureImmunities.Add(orcs);
    ReceiveAndRun(datakit::MessageFrame(CMessageUpdateImmunities::kSubtype, kMember, Le(0, 2)));
    EXPECT_EQ(m_member->m_derivedStats.m_creatureImmunities.GetCount(), 0);
}

TEST_F(CMessageConditionTest, OverlaysAndSpells)
{
    // The overlay switch travels as kind and value.
    CMessageVisualEffect sent(CMessageVisualEffect::kEntangle, 1, m_member->m_id, m_member->m_id);
    EXPECT_EQ(PayloadOf(sent), datakit::MessagePayload(kMember, std::string("\x01\x01", 2)));
    // Starts at 1 so that the 0 expected next must have been written by Unmarshal. Remote id 0x99
    // was never registered for player 2.
    int32_t result = 1;
    Receive(datakit::MessageFrame(CMessageVisualEffect::kSubtype, {kPlayer, 0x99}, std::string("\x01\x01", 2)), &result);
    EXPECT_EQ(result, 0) << "an unknown creature drops the overlay";

    // An overlay switched on restarts its cell once; switched off and on
    // again it restarts again.
    CVidCell& cell = m_member->Overlays().m_entangleCell;
    // The frame is set to 2 before each message, so 0 afterwards means a restart and 2 means the
    // cell was left alone. Only a change from off to on restarts it: the second 1 finds the
    // overlay already on, and the 0 merely clears the switch.
    const struct {
        uint8_t value;
        bool restarts;
    } overlay[] = {{1, true}, {1, false}, {0, false}, {1, true}};
    for (const auto& c : overlay) {
        cell.m_nCurrentFrame = 2;
        ReceiveAndRun(datakit::MessageFrame(CMessageVisualEffect::kSubtype, kMember, std::string{'\x01', char(c.value)}));
        EXPECT_EQ(m_member->m_bEntangle, c.value);
        EXPECT_EQ(cell.m_nCurrentFrame, c.restarts ? 0 : 2) << int(c.value);
    }

    // Kind 2 with 0 clears the state bit even when an effect set it.
    m_member->m_derivedState |= CGameSprite::kStateInvisible;
    ReceiveAndRun(datakit::MessageFrame(CMessageVisualEffect::kSubtype, kMember, std::string("\x02\x00", 2)));
    EXPECT_EQ(m_member->m_derivedState & CGameSprite::kStateInvisible, 0u);

    // A spell: the caster and its target must both be scripted objects.
    CMessageFireSpell spell(CResRef("SPWI112"), m_other->m_id, m_member->m_id, m_member->m_id);
    // The constructor takes the spell's target before the caster. On the wire the caster is the
    // message's own target reference, and the spell's target follows the name.
    EXPECT_EQ(PayloadOf(spell), datakit::MessagePayload(kMember, datakit::FireSpellPayloadRest("SPWI112", kOther)));
    // All five frames are read without refusal, since ReceiveAndRun asserts that. The three that
    // cast nothing are stopped in Run, for want of a target or caster or because the target is a
    // static.
    const struct {
        datakit::ObjectReference caster;
        datakit::ObjectReference target;
        bool casts;
    } cases[] = {
        {kMember, kOther, true},
        {kMember, {0, 0xFFFFFFFFu}, false},
        {{0, 0xFFFFFFFFu}, kOther, false},
        {kMember, kStatic, false},
        {kDoor, kMember, true},
    };
    // The spell announces its projectile when it is cast.
    datakit::SpellFileData file;
    file.abilities.push_back({});
    file.abilities[0].projectile = 7;
    Override("SPWI112.spl", datakit::SpellFile(file));
    // The override list is built and scanned only after the spell file is in place, and before the
    // first cast needs it.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    for (const auto& c : cases) {
        // Empties the queue so that a projectile from an earlier case is not counted for this one.
        // The lower-case name in the next frame must still find SPWI112.
        m_app->m_router.DiscardMessages();
        ReceiveAndRun(datakit::MessageFrame(CMessageFireSpell::kSubtype, c.caster,
                                            datakit::FireSpellPayloadRest("spwi112", c.target)));
        const int32_t casterId = c.caster.remote == kDoor.remote ? m_door->m_id : m_member->m_id;
        int fired = 0;
        const CPtrList& queue = m_app->m_router.GetQueue();
        // The queue holds plain pointers, so each is first cast to CMessage; dynamic_cast cannot
        // start from a void pointer. Only projectile 7 sent by the expected caster counts.
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* m = dynamic_cast<CMessageFireProjectile*>(static_cast<CMessage*>(queue.GetNext(at))))
                fired += m->m_projectileId == 7 && m->m_callerId == casterId ? 1 : 0;
        EXPECT_EQ(fired, c.casts ? 1 : 0) << c.caster.remote << " " << c.target.remote;
    }
    // A spell target unknown here, other than (0, -1), drops the message.
    Receive(datakit::MessageFrame(CMessageFireSpell::kSubtype, kMember, datakit::FireSpellPayloadRest("X", {3, 3})),
            &result);
    EXPECT_EQ(result, 0);
}

TEST_F(CMessageConditionTest, EveryCutAndOverlongNameIsRefusedWithOneLine)
{
    StartSession();
    CGameMessenger& messenger = m_app->m_messenger;
    datakit::AddEffectFields effect;
    effect.resource = "SPWI101";
    // Each row is a complete frame with a registered target, so a refusal comes from the cut and
    // not from an unknown object. The subtypes are written as numbers and so do not follow a
    // change to kSubtype.
    const struct {
        const char* name;
        uint8_t subtype;
        datakit::ObjectReference target;
        std::string rest;
    } frames[] = {
        {"CMessageSpriteDeath", 54, kDoor, Le(4, 4)},
        {"CMessageSpritePetrify", 56, kDoor, Le(1, 1)},
        {"CMessageSetHappiness", 44, kDoor, Le(3, 2)},
        {"CMessageUpdateReaction", 64, kDoor, Le(3, 4)},
        {"CMessageResetMorale", 137, kDoor, Le(0, 4) + Le(3, 4)},
        {"CMessageSetActiveImprisonment", 108, kDoor, Le(1, 4)},
        {"CMessageColorChange", 9, kDoor, std::string(8, '\1')},
        {"CMessageColorReset", 10, kDoor, ""},
        {"CMessageColorUpdate", 11, kDoor, datakit::ColorUpdatePayloadRest({{1, 2}}, {datakit::ColorEffectFields{}})},
        {"CMessageSetPortraitSmall", 117, kDoor, datakit::ShortNamePayloadRest("SMALL")},
        {"CMessageSetPortraitLarge", 118, kDoor, datakit::ShortNamePayloadRest("LARGE")},
        {"CMessageFamiliarAdd", 80, kDoor, Le(1, 1)},
        {"CMessageAddEffect", 1, kStatic, datakit::AddEffectPayloadRest(effect)},
        {"CMessageFakeExpireCheck", 113, kDoor, Le(0, 4)},
        {"CMessageWeaponImmumityUpdate", 114, kDoor, Le(16, 4) + std::string(16, '\0')},
        {"CMessageUpdateImmunities", 128, kDoor, Le(1, 2) + std::string(7, '\0')},
        {"CMessageVisualEffect", 67, kDoor, std::string("\x01\x01", 2)},
        {"CMessageFireSpell", 102, kStatic, datakit::FireSpellPayloadRest("SPWI101", kDoor)},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, datakit::MessageFrame(f.subtype, f.target, f.rest), f.name));
    // Built by hand for the same reason as in the familiar test: after the header come two words
    // and no target reference.
    std::string summoner = datakit::MessageFrame(138, {}).substr(0, 3) + Le(1, 4) + Le(0, 4);
    EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 1, summoner, "CMessageSetFamiliarSummoner"));

    // Names longer than eight and counts past the frame: one line each.
    datakit::AddEffectFields longName;
    // Nine letters, one more than a resource name may hold.
    longName.resource = "ABCDEFGHI";
    // The last two rows announce more than they carry: 40 colour ranges with one present, and 32
    // bytes of weapon immunities with 16 present. The same immunity frame with a count of 16 is
    // the well-formed row above.
    const struct {
        uint8_t subtype;
        std::string rest;
        std::string reason;
    } refused[] = {
        {117, datakit::ShortNamePayloadRest("ABCDEFGHI"), "portrait name length"},
        {1, datakit::AddEffectPayloadRest(longName), "resource name length"},
        {102, datakit::FireSpellPayloadRest("ABCDEFGHI", kDoor), "spell name length"},
        {11, datakit::ColorUpdatePayloadRest({{1, 2}}, {}, 40), "colour ranges 40"},
        {114, Le(32, 4) + std::string(16, '\0'), "weapon immunities 32"},
    };
    for (const auto& r : refused) {
        // The capture is made anew for each row, and before the frame runs, so the single line it
        // checks for belongs to that frame alone.
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 1, datakit::MessageFrame(r.subtype, kMember, r.rest)));
        EXPECT_TRUE(LoggedOneLine(log, {"Refused 'C' frame", r.reason})) << r.reason;
    }
}

} // namespace message_condition_test

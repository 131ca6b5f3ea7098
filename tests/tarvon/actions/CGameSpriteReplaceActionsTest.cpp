// Actions that change what a creature is: another creature of a file takes
// its place (194, 219), it takes another's look (270, 285), its party
// script comes from "PARTYAI" (409), a memorised spell is forgotten (147).
// The creature files are read by the real resource manager.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/network/CNetwork.h"
#include "tests/tarvon/actions/CastingFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class CGameSpriteReplaceActionsTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        datakit::CreatureFile heir;
        heir.scriptName = "HEIR";
        heir.hitPoints = 40;
        m_files.push_back({"HEIR.cre", datakit::WriteCreatureFile(heir)});
        m_files.push_back({"PARTYAI.2da", datakit::TwoDAWriter("NONE")
                                              .Columns({"AI_SCRIPT"})
                                              .Row("ALDO", {"ALDOAI"})
                                              .Build()});
        Spell("SPWI105", 1, 1, {Ability(1)});
        StartObjects();
        m_game->m_worldTime.m_gameTime = 5000;
    }
    CGameSprite* Heir() const
    {
        CGameObject* object = m_area->FindScriptingName("HEIR");
        return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature
                   ? static_cast<CGameSprite*>(object)
                   : nullptr;
    }
    std::vector<uint32_t> VisualsTo(int32_t id)
    {
        std::vector<uint32_t> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            if (m->m_targetId == id && m->m_pEffect->m_effectId == 141)
                out.push_back(m->m_pEffect->m_dWFlags);
        return out;
    }
};

} // namespace

// 219 on a creature without hit points makes the heir dead from the start,
// with no visuals; the old one, outside the party, is marked to go; the
// heir stands on its point with its placement, hit points and saved
// effects, and the name index finds it.
TEST_F(CGameSpriteReplaceActionsTest, AnHeirTakesThePlaceWithHitPointsPlacementAndSavedEffects)
{
    struct Case {
        const char* name;
        int16_t action;
        int16_t hitPoints;
        bool dead;
        std::vector<uint32_t> visuals;
    };
    for (const Case& c : {Case{"219 of a dead one", 219, 0, true, {}}, Case{"194 of a hurt one", 194, 7, false, {14, 12, 13}}}) {
        Drop();
        CGameSprite* old = Standing(CPoint(120, 60));
        old->m_baseStats.m_hitPoints = c.hitPoints;
        old->m_expiryTime = 777;
        old->m_distance1 = 5;
        old->m_hoursMask = 0xF0F0;
        old->m_restingPoint = CPoint(90, 40);
        CItemEffectRecord record;
        record.InitForOpcode(17);
        record.m_effectAmount = 3;
        old->m_timedEffectList.AddTail(CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));

        EXPECT_EQ(Step(*old, Act(c.action, 0, 0, 0, "HEIR")), -1) << c.name;
        EXPECT_EQ(old->m_bRemoveMe, 1) << c.name;
        CGameSprite* heir = Heir();
        ASSERT_NE(heir, nullptr) << c.name;
        ASSERT_NE(heir, old);
        EXPECT_EQ(heir->m_area, m_area) << c.name;
        EXPECT_EQ(heir->m_position, old->m_position) << c.name;
        EXPECT_EQ(heir->m_baseStats.m_hitPoints, c.hitPoints) << c.name;
        EXPECT_EQ((heir->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0, c.dead) << c.name;
        // Dead as its area sees it: not among the living it counts.
        EXPECT_EQ(heir->IsAlive(), !c.dead) << c.name;
        EXPECT_STREQ(heir->m_resRef.GetResRefStr().GetString(), "HEIR");
        EXPECT_EQ(heir->m_expiryTime, 777);
        EXPECT_EQ(heir->m_distance1, 5);
        EXPECT_EQ(heir->m_hoursMask, 0xF0F0u);
        EXPECT_EQ(heir->m_restingPoint, CPoint(90, 40));
        ASSERT_EQ(heir->m_timedEffectList.GetCount(), 1) << c.name;
        EXPECT_NE(heir->m_timedEffectList.GetHead(), old->m_timedEffectList.GetHead()) << "a copy";
        EXPECT_EQ(heir->m_timedEffectList.GetHead()->m_effectAmount, 3);
        EXPECT_EQ(VisualsTo(heir->m_id), c.visuals) << c.name;
    }
}

// A party member stays beside its heir; a missing file fails, the
// outsider still marked to go and nothing made.
TEST_F(CGameSpriteReplaceActionsTest, AMemberStaysAndAMissingFileFails)
{
    CGameSprite* member = Member(0);
    member->AddToArea(m_area, CPoint(150, 60), 0, DRAW_LIST_FRONT);
    EXPECT_EQ(Step(*member, Act(194, 0, 0, 0, "HEIR")), -1);
    EXPECT_EQ(member->m_bRemoveMe, 0);
    ASSERT_NE(Heir(), nullptr);
    EXPECT_EQ(Heir()->m_position, member->m_position);
    EXPECT_EQ(VisualsTo(Heir()->m_id), (std::vector<uint32_t>{14, 12, 13}));

    CGameSprite* heir = Heir();
    CGameSprite* outsider = Standing(CPoint(60, 60));
    EXPECT_EQ(Step(*outsider, Act(219, 0, 0, 0, "NOFILE")), -2);
    EXPECT_EQ(outsider->m_bRemoveMe, 1);
    EXPECT_EQ(Heir(), heir) << "nothing new was made";
}

// 270 takes the shape the target shows, 285 its own; the name follows the
// target's; the creature keeps its own colours, which the colour message
// carries.
TEST_F(CGameSpriteReplaceActionsTest, TakingALookTakesTheShownOrTheBaseAnimation)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* model = Standing(CPoint(200, 60));
    model->m_baseStats.m_animationType = 0x6100;
    model->m_animationId = 0x6200;
    model->m_baseStats.m_name = 4242;
    const uint8_t modelColours[7] = {1, 2, 3, 4, 5, 6, 7};
    std::memcpy(model->m_baseStats.m_colors, modelColours, 7);
    struct Case {
        int16_t action;
        uint16_t animation;
    };
    for (const Case& c : {Case{270, 0x6200}, Case{285, 0x6100}}) {
        Drop();
        CGameSprite* c1 = Standing(CPoint(100, 60));
        const uint8_t own[7] = {9, 9, 9, 9, 9, 9, 9};
        std::memcpy(c1->m_baseStats.m_colors, own, 7);
        EXPECT_EQ(Step(*c1, Aimed(c.action, model)), -1) << c.action;
        EXPECT_EQ(c1->m_baseStats.m_animationType, c.animation) << c.action;
        EXPECT_EQ(c1->m_baseStats.m_name, 4242u);
        EXPECT_EQ(c1->m_baseStats.m_apparentName, 4242u);
        EXPECT_EQ(std::memcmp(c1->m_baseStats.m_colors, own, 7), 0) << "its own colours stay";
        EXPECT_EQ(c1->m_animationId, c.animation) << c.action;
        EXPECT_EQ(c1->CopyAppearance(nullptr), -2) << "no target";
    }
}

// In a session the others learn the new look: the animation, and the
// creature's own colours with the flag.
TEST_F(CGameSpriteReplaceActionsTest, TheOthersLearnTheLookWithTheCreaturesOwnColours)
{
    CNetwork& network = m_app->m_network;
    network.m_nSessionState = 1;
    network.m_bHosting = 1;
    SetSessionSlot(network, 0, 1, "Host");
    SetSessionSlot(network, 1, 2, "Guest");
    SetLocalSlot(network, 0);
    CGameSprite* model = Standing(CPoint(200, 60));
    model->m_baseStats.m_animationType = 0x6100;
    const uint8_t modelColours[7] = {1, 2, 3, 4, 5, 6, 7};
    std::memcpy(model->m_baseStats.m_colors, modelColours, 7);
    CGameSprite* c = Standing(CPoint(100, 60));
    c->m_controllerPlayer = 1;
    const uint8_t own[7] = {9, 8, 7, 6, 5, 4, 3};
    std::memcpy(c->m_baseStats.m_colors, own, 7);
    Drop();
    network.ClearSentPackets();
    EXPECT_EQ(Step(*c, Aimed(285, model)), -1);
    // The frames sent to the others: the animation change and the colour
    // change, the latter holding the creature's own seven colours.
    int animations = 0;
    int colours = 0;
    const CPtrList& packets = network.GetSentPackets();
    for (POSITION pos = packets.GetHeadPosition(); pos;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(pos));
        if (packet->m_major != 'C')
            continue;
        if (packet->m_minor == CMessageAnimationChange::kSubtype)
            ++animations;
        if (packet->m_minor == CMessageColorChange::kSubtype) {
            ++colours;
            const uint8_t* data = packet->m_pData;
            EXPECT_NE(std::search(data, data + packet->m_nLength, own, own + 7), data + packet->m_nLength)
                << "its own colours";
            EXPECT_EQ(std::search(data, data + packet->m_nLength, modelColours, modelColours + 7),
                      data + packet->m_nLength);
        }
    }
    EXPECT_EQ(animations, 1);
    EXPECT_EQ(colours, 1);
}

// 409 sets the level-4 script (slot 3) its "PARTYAI" row names; 147 with no name
// uses up a copy of the spell its number names, or of the one named.
TEST_F(CGameSpriteReplaceActionsTest, PartyScriptAndForgettingASpell)
{
    CGameSprite* c = Standing(CPoint(100, 60));
    std::strcpy(c->m_scriptName, "Aldo");
    EXPECT_EQ(Step(*c, Act(409)), -1);
    ASSERT_NE(c->m_scripts[3], nullptr);
    EXPECT_STREQ(c->m_scripts[3]->m_resRef.GetResRefStr().GetString(), "ALDOAI");
    std::strcpy(c->m_scriptName, "Nobody");
    EXPECT_EQ(Step(*c, Act(409)), -1);
    EXPECT_STREQ(c->m_scripts[3]->m_resRef.GetResRefStr().GetString(), "NONE") << "the table's default";

    // A mage (class 1) with two copies of the first-level spell 2105.
    CGameSprite* mage = Caster(CPoint(140, 60), 5, 1);
    CCreatureFileMemorizedSpell* copies[2] = {};
    for (CCreatureFileMemorizedSpell*& copy : copies) {
        copy = new CCreatureFileMemorizedSpell{};
        std::strncpy(copy->m_spellId, "SPWI105", 8);
        copy->m_flags = 1;
        mage->m_memorizedSpellsMage[0].AddTail(copy);
    }
    EXPECT_EQ(Step(*mage, Act(147, 2105)), -1);
    EXPECT_EQ((copies[0]->m_flags & 1u) + (copies[1]->m_flags & 1u), 1u) << "one copy used up";
    EXPECT_EQ(Step(*mage, Act(147, 2105)), -1);
    EXPECT_EQ(Step(*mage, Act(147, 2105)), -2) << "no copy left";
    EXPECT_EQ(Step(*mage, Act(147, 0, 0, 0, "SPWI105")), -2) << "by name alike";
}

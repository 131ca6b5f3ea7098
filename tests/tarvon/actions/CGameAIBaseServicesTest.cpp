// What the action code relies on to find its targets and variables, to
// name spells, to work out a reaction, and to reach the party: range
// limits, refusing creatures, scopes, spell names both ways, spell target
// kinds from data-kit spell files, the reaction tables through the rule
// tables, and the messages sent to party members.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/objects/PartyItems.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/CStore.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>

namespace {

// Calls the lookup, naming, reaction and party helpers directly instead of running whole actions,
// and compares the pointers, numbers and queued messages they give. The target lookups take their
// aim from the object's m_curAction, so a test sets that before each call. SetUp lists the rule
// tables, spells, items and the bag's store before StartObjects, and the tests then place their
// own creatures. Some tests change shared game state, such as the area slot, a portrait or the
// cut-scene mode, and put it back so that the next check starts from a known state.
constexpr uint32_t kStateRangeLimited = 0x40000;

class CGameAIBaseServicesTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        // The writer's argument is the value for rows that are missing: 7 here and -1 in the
        // reputation table. The reaction test counts on both defaults.
        m_tables.push_back({"RModCHR", datakit::TwoDAWriter("7")
                                           .Columns({"MOD"})
                                           .Row("1", {"-5"})
                                           .Row("2", {"-4"})
                                           .Row("3", {"2"})
                                           .Build()});
        m_tables.push_back({"RModRep", datakit::TwoDAWriter("-1").Columns({"MOD"}).Row("1", {"-8"}).Row("2", {"1"}).Build()});
        datakit::SpellFileData living;
        living.abilities.push_back({});
        living.abilities[0].targetType = 1;
        m_files.push_back({"SPLIVE.spl", datakit::SpellFile(living)});
        datakit::SpellFileData anyone;
        anyone.abilities.push_back({});
        anyone.abilities[0].targetType = 2;
        m_files.push_back({"SPANY.spl", datakit::SpellFile(anyone)});
        // This spell has no ability at all, so there is no target type to read from it.
        m_files.push_back({"SPNONE.spl", datakit::SpellFile(datakit::SpellFileData{})});
        m_itemFiles.push_back({"WAND", datakit::ItemFileData{}});
        m_itemFiles.push_back({"OTHER", datakit::ItemFileData{}});
        // The bag is an item and a store that share the name SACK. The two keys are in the store
        // and in no creature's slots, so finding one means looking inside the bag.
        datakit::ItemFileData sack;
        sack.itemType = 36;
        m_itemFiles.push_back({"SACK", sack});
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        datakit::StoreEntry keys;
        keys.item = "KEY";
        keys.inStock = 2;
        bag.items = {keys};
        m_files.push_back({"SACK.sto", datakit::StoreFile(bag)});
        StartObjects();
    }
    // A creature 'cells' search cells to the right of the limited actor.
    CGameSprite* LimitedActor()
    {
        // The point is the middle of a cell 16 wide and 12 high, so a test can add whole multiples
        // of 16 and 12 to place a target a known number of cells away.
        CGameSprite* actor = Standing(CPoint(8, 6));
        actor->GetActiveStats().m_stateFlags |= kStateRangeLimited;
        // The personal space is fixed at 3 rather than left to the creature's own data, so the
        // range limit does not depend on it.
        actor->m_bPersonalSpaceOverride = 1;
        actor->m_personalSpaceOverride = 3;
        return actor;
    }
};

TEST_F(CGameAIBaseServicesTest, TheTypeFilterTakesAnyAScriptedKindOrOneExactType)
{
    struct Case {
        int32_t filter;
        CGameObject* target;
        bool found;
    };
    // Filter 0 accepts any object. Filter 1 accepts the door but not the sound. The larger values
    // ask for one exact type, so 0x21 finds the door and refuses the chest, which 0x11 finds.
    const Case cases[] = {
        {0, m_sound, true},  {1, m_door, true},  {1, m_sound, false},
        {0x21, m_door, true}, {0x21, m_chest, false}, {0x11, m_chest, true},
    };
    for (const Case& c : cases) {
        m_plain->m_curAction = Aimed(143, c.target);
        EXPECT_EQ(m_plain->GetActionTarget(c.filter), c.found ? c.target : nullptr)
            << c.filter << " at " << int(c.target->GetObjectType());
    }
}

TEST_F(CGameAIBaseServicesTest, ALimitedCreatureReachesCreaturesOnlyWithinItsPersonalSpace)
{
    CGameSprite* actor = LimitedActor();
    // These two lie on either side of the limit: five cells across and two down is reached, six
    // cells across is not.
    CGameSprite* five = Standing(CPoint(8 + 5 * 16, 6 + 2 * 12));
    CGameSprite* six = Standing(CPoint(8 + 6 * 16, 6));
    // Forty cells is far beyond the limit, yet the door is found, because the limit holds for
    // creature targets and not for other objects.
    m_door->m_position = CPoint(8 + 40 * 16, 6);

    actor->m_curAction = Aimed(68, five);
    EXPECT_EQ(actor->GetActionTarget(0x31), five);
    actor->m_curAction = Aimed(68, six);
    EXPECT_EQ(actor->GetActionTarget(0x31), nullptr);
    // A target out of range leaves no current target id behind; a successful lookup further down
    // stores the id of the creature found.
    EXPECT_EQ(actor->m_currentTargetId, -1);
    actor->m_curAction = Aimed(143, m_door);
    EXPECT_EQ(actor->GetActionTarget(0x21), m_door);

    // No limit during the game's own sequence, nor for a party member.
    actor->m_curAction = Aimed(68, six);
    m_game->m_bCutSceneMode = 1;
    EXPECT_EQ(actor->GetActionTarget(0x31), six);
    // The mode is switched off before the actor joins the party, so the next success comes from
    // party membership alone.
    m_game->m_bCutSceneMode = 0;
    m_game->m_characterPortraits[0] = actor->m_id;
    EXPECT_EQ(actor->GetActionTarget(0x31), six);
    EXPECT_EQ(actor->m_currentTargetId, six->m_id);
    m_game->m_characterPortraits[0] = -1;
}

TEST_F(CGameAIBaseServicesTest, ImprisonedCreaturesAndThoseImmuneToTheCallerAreNotFound)
{
    CGameSprite* victim = Standing(CPoint(60, 60));
    m_door->m_curAction = Aimed(68, victim);
    EXPECT_EQ(m_door->GetTargetObject(), victim);

    victim->m_bActiveAI = 0;
    EXPECT_EQ(m_door->GetTargetObject(), nullptr);
    // Made active again, so that the next failure can come from the immunity and from nothing
    // else.
    victim->m_bActiveAI = 1;

    // Immune to whatever carries GENERAL 5, as the door now does.
    m_door->m_aiObjectType.m_general = 5;
    CAIObjectType fives;
    fives.m_general = 5;
    victim->GetActiveStats().m_creatureImmunities.Add(fives);
    EXPECT_EQ(m_door->GetTargetObject(), nullptr);
    // The chest was not given GENERAL 5, so it finds the same victim. Immunity is judged by who is
    // looking, not by the victim alone.
    m_chest->m_curAction = Aimed(68, victim);
    EXPECT_EQ(m_chest->GetTargetObject(), victim);
}

TEST_F(CGameAIBaseServicesTest, VariablesByScope)
{
    CGameSprite* creature = Standing(CPoint(60, 60));
    creature->m_pLocalVariables = new CVariableHash(16);
    CVariable local{};
    local.SetName("MINE");
    local.m_intValue = 4;
    creature->m_pLocalVariables->Add(local);
    CVariable own{};
    own.SetName("AREAVAR");
    own.m_intValue = 9;
    m_area->m_variables.Add(own);
    SetGlobal("TOTAL", 3);

    struct Case {
        CGameAIBase* object;
        const char* scope;
        const char* name;
        bool loaded;
        int32_t find;
        int32_t get;
    };
    // Stands for a null result in the table. It cannot be confused with a value, since the
    // variables hold 4, 9 and 3.
    constexpr int32_t kNull = -1;
    // The two lookups differ in one case: for MYAREA with the area out of its slot,
    // FindScriptVariable gives null while GetScriptVariable still gives 9. Naming the area as
    // TESTAR needs it loaded for both. LOCALS on the door gives null because the variable belongs
    // to the creature, and GLOBAL does not fall back to area variables.
    const Case cases[] = {
        {creature, "LOCALS", "MINE", true, 4, 4},     {m_door, "LOCALS", "MINE", true, kNull, kNull},
        {m_door, "MYAREA", "AREAVAR", true, 9, 9},    {m_door, "MYAREA", "AREAVAR", false, kNull, 9},
        {m_door, "TESTAR", "AREAVAR", true, 9, 9},    {m_door, "TESTAR", "AREAVAR", false, kNull, kNull},
        {m_door, "GLOBAL", "TOTAL", true, 3, 3},      {m_door, "GLOBAL", "AREAVAR", true, kNull, kNull},
    };
    for (const Case& c : cases) {
        // Emptying the slot makes the area count as not loaded, while the area object and its
        // variables stay alive.
        m_game->m_gameAreas[0] = c.loaded ? m_area : nullptr;
        const CVariable* found = c.object->FindScriptVariable(c.scope, c.name);
        const CVariable* got = c.object->GetScriptVariable(c.scope, c.name);
        EXPECT_EQ(found ? found->m_intValue : kNull, c.find) << c.scope << " " << c.loaded;
        EXPECT_EQ(got ? got->m_intValue : kNull, c.get) << c.scope << " " << c.loaded;
    }
    m_game->m_gameAreas[0] = m_area;
}

TEST_F(CGameAIBaseServicesTest, SpellNumbersAndNames)
{
    // The thousands choose the prefix and the rest becomes three digits: 2112 gives SPWI and 112.
    // Numbers outside 1000 to 4999 get MARW, so 5001 gives MARW001. For -5 the sign takes one of
    // the three places, giving -05.
    const std::pair<int32_t, const char*> names[] = {
        {2112, "SPWI112"}, {1999, "SPPR999"}, {3001, "SPIN001"}, {4500, "SPCL500"},
        {999, "MARW999"},  {5001, "MARW001"}, {-5, "MARW-05"},
    };
    for (const auto& [number, name] : names) {
        CString out;
        CGameAIBase::GetSpellResRefFromId(number, out);
        EXPECT_STREQ(out.GetString(), name) << number;
    }
    // The way back adds a base for the prefix, 100 times the level and the last two digits.
    // MARW999 at level 2 gives 4000 + 200 + 99 = 4299, and SPXY104 at level 0 gives 4004, so the
    // name's own hundreds digit is not used. Unknown prefixes take the base 4000, names too short
    // for digits add none, and case does not matter. The two conversions are therefore not exact
    // inverses: 999 becomes MARW999 but does not come back as 999.
    const std::tuple<const char*, int32_t, int32_t> ids[] = {
        {"SPWI112", 1, 2112}, {"sppr305", 3, 1305}, {"SPIN101", 1, 3101}, {"SPXY104", 0, 4004},
        {"MARW999", 2, 4299}, {"S", 1, 4100},       {"", 0, 4000},
    };
    for (const auto& [name, level, id] : ids)
        EXPECT_EQ(CGameAIBase::GetSpellIdFromResRef(name, level), id) << name;
}

TEST_F(CGameAIBaseServicesTest, ASpellForTheLivingRefusesADeadCreatureOnly)
{
    CGameSprite* dead = Standing(CPoint(60, 60));
    dead->GetActiveStats().m_stateFlags |= CGameSprite::kStateDead;
    CGameSprite* alive = Standing(CPoint(80, 60));
    CSpell living(CResRef("SPLIVE"));
    CSpell anyone(CResRef("SPANY"));
    CSpell none(CResRef("SPNONE"));
    EXPECT_FALSE(CGameAIBase::IsSpellTargetValid(living, dead));
    EXPECT_TRUE(CGameAIBase::IsSpellTargetValid(living, alive));
    // The door is not a creature, so the rule about the dead does not apply to it.
    EXPECT_TRUE(CGameAIBase::IsSpellTargetValid(living, m_door));
    EXPECT_TRUE(CGameAIBase::IsSpellTargetValid(anyone, dead));
    // Without an ability the spell is refused even for a living creature.
    EXPECT_FALSE(CGameAIBase::IsSpellTargetValid(none, alive));
}

TEST_F(CGameAIBaseServicesTest, ReactionAddsTheCharismaAndReputationRowsAndStopsAtZero)
{
    CGameSprite* creature = Standing(CPoint(60, 60));
    CEffectiveStats& stats = creature->GetActiveStats();
    struct Case {
        int16_t charisma;
        int16_t reputation;
        uint8_t ea;
        int16_t partyReputation;
        int32_t expected;
    };
    // The reaction starts at 10 and adds one value from each table. In the last case the party
    // reputation 20 picks row 2, which gives 1 and a total of 7; the creature's own reputation of
    // 0 would have taken the default -1 and given 5.
    const Case cases[] = {
        {3, 2, 0, 0, 10 + 2 + 1},     // rows 3 and 2
        {1, 1, 0, 0, 0},              // 10 - 5 - 8 = -3
        {0, 9, 0, 0, 10 + 7 - 1},     // row 0 and past the rows: defaults
        {2, 0, 2, 20, 10 - 4 + 1},    // a player character: party reputation / 10
    };
    for (const Case& c : cases) {
        stats.m_charisma = c.charisma;
        stats.m_reputation = c.reputation;
        creature->m_aiObjectType.m_ea = c.ea;
        m_game->m_nReputation = c.partyReputation;
        EXPECT_EQ(int(m_door->GetReactionTo(creature)), c.expected) << c.charisma << " " << c.reputation;
    }
}

TEST_F(CGameAIBaseServicesTest, EveryPartyMemberGetsItsOwnCopyOfAnEffect)
{
    CGameSprite* first = Member(0);
    // Slot 1 stays empty, so the loop over the party has to pass over a gap to reach the second
    // member.
    CGameSprite* second = Member(2);
    const CGameEffect effect(17, 3, 0);
    m_door->AddEffectToParty(&effect);
    const auto sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->m_targetId, first->m_id);
    EXPECT_EQ(sent[1]->m_targetId, second->m_id);
    for (CMessageAddEffect* message : sent) {
        EXPECT_EQ(message->m_callerId, m_door->m_id);
        ASSERT_NE(message->m_pEffect, nullptr);
        // The effect is a local of this test, so a queued message must not point to it; the check
        // after the loop adds that the two messages do not share one copy either.
        EXPECT_NE(message->m_pEffect, &effect);
        EXPECT_EQ(message->m_pEffect->m_effectId, 17);
    }
    EXPECT_NE(sent[0]->m_pEffect, sent[1]->m_pEffect);
}

TEST_F(CGameAIBaseServicesTest, ItemChargesAreSpentByTheFirstMemberHoldingTheItem)
{
    Member(0, {{20, "OTHER"}});
    CGameSprite* holder = Member(1, {{15, "WAND"}});
    // This member holds a wand too but gets no message, since the search ends at slot 1.
    Member(2, {{16, "WAND"}});
    EXPECT_TRUE(m_door->UsePartyItemCharges(CResRef("WAND"), 2, 1));
    auto sent = Queued<CMessageUseItemCharges>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, holder->m_id);
    EXPECT_EQ(sent[0]->m_slot, 15);
    EXPECT_EQ(sent[0]->m_count, 2);
    EXPECT_EQ(sent[0]->m_flag, 1);
    // The first message is removed here, so the later checks for an empty queue speak for the
    // later calls.
    m_app->m_router.DiscardMessages();

    EXPECT_FALSE(m_door->UsePartyItemCharges(CResRef("NOWHERE"), 1, 0));
    // Held in a bag: one leaves the bag, nothing is sent.
    Member(3, {{21, "SACK"}});
    EXPECT_TRUE(m_door->UsePartyItemCharges(CResRef("KEY"), 1, 0));
    // The store began with two keys and one was used, so one is left.
    EXPECT_EQ(m_game->CountItemsInStore(CResRef("SACK"), "KEY", 0), 1);
    EXPECT_TRUE(Queued<CMessageUseItemCharges>().empty());
    // A member that no longer resolves ends the search before the holder.
    m_game->m_characterPortraits[0] = 0x7FFF0000;
    EXPECT_FALSE(m_door->UsePartyItemCharges(CResRef("WAND"), 1, 0));
    // PartyHasItem gives up at the same unresolved slot, although the wands are still in slots 1
    // and 2.
    EXPECT_FALSE(PartyHasItem(m_door, CResRef("WAND")));
    EXPECT_TRUE(Queued<CMessageUseItemCharges>().empty());
}

} // namespace

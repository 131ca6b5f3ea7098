// What a creature does with an effect offered to it: which list takes it,
// when it is deleted, the immediate timing, the ward table and the
// admission rules; over creatures built from their files and "7WARDS"
// written by the table writer.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An effect that reports its end and its set-up through the hit triggers.
class TrackedEffect : public CGameEffect {
public:
    TrackedEffect(int32_t opcode, int* deleted) : CGameEffect(opcode, 0, 0), m_deleted(deleted) {}
    ~TrackedEffect() override { ++*m_deleted; }
    int32_t OnAddSpecific(CGameSprite*) override
    {
        ++m_setUp;
        return 1;
    }
    int32_t ApplyEffect(CGameSprite*) override
    {
        ++*m_applied;
        m_done = m_finishes ? 1 : 0;
        return 1;
    }
    int* m_deleted;
    int* m_applied = nullptr;
    bool m_finishes = false;
    int m_setUp = 0;
};

class CGameSpriteEffectIntakeTest : public CreatureAppTest {
protected:
    CGameSprite& Creature()
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // The creature's probability roll is 50: a window of 0 to 0 refuses.
    TrackedEffect* Effect(int32_t opcode, bool refused = false)
    {
        auto* effect = new TrackedEffect(opcode, &m_deleted);
        effect->m_applied = &m_applied;
        effect->m_durationType = CGameEffect::kTimingPermanent;
        if (refused)
            effect->m_probabilityUpper = 0;
        return effect;
    }
    void Paused(bool paused) { Game().m_worldTime.m_active = paused ? 0 : 1; }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    int m_deleted = 0;
    int m_applied = 0;
};

} // namespace

TEST_F(CGameSpriteEffectIntakeTest, ListsAndDeletion)
{
    CGameSprite& creature = Creature();
    creature.m_randomRolls100[1] = 50;
    Paused(false);

    // A creature still of the plain object type takes nothing.
    const CAIObjectType own = creature.GetAIType();
    creature.m_aiObjectType = CAIObjectType::PlainObject;
    creature.AddEffect(Effect(10), 1, 1, 0);
    EXPECT_EQ(m_deleted, 1);
    creature.m_aiObjectType = own;

    // Refused and not forced: deleted.
    for (int now : {0, 1}) {
        m_deleted = 0;
        creature.AddEffect(Effect(10, true), 1, 0, now);
        EXPECT_EQ(m_deleted, 1) << now;
    }
    Paused(false);
    EXPECT_EQ(creature.m_timedEffectList.GetCount() + creature.m_equipedEffectList.GetCount(), 0);

    // Forced: its hit triggers run and it is kept.
    auto* forced = Effect(10, true);
    creature.AddEffect(forced, 1, 1, 0);
    EXPECT_EQ(forced->m_setUp, 1);
    EXPECT_EQ(creature.m_timedEffectList.GetTail(), forced);

    // Timing 2 offered for list 1 goes to the equipped list; list 2 takes
    // any timing.
    auto* equipped = Effect(10);
    equipped->m_durationType = CGameEffect::kTimingEquipped;
    creature.AddEffect(equipped, 1, 0, 0);
    EXPECT_EQ(creature.m_equipedEffectList.GetTail(), equipped);
    auto* second = Effect(10);
    creature.AddEffect(second, 2, 0, 0);
    EXPECT_EQ(creature.m_equipedEffectList.GetTail(), second);

    // A dead creature takes only opcode 187 into its timed list.
    creature.m_baseStats.m_generalState |= CGameSprite::kStateDead;
    m_deleted = 0;
    const int timed = creature.m_timedEffectList.GetCount();
    creature.AddEffect(Effect(10), 1, 0, 0);
    EXPECT_EQ(m_deleted, 1);
    auto* variable = Effect(187);
    creature.AddEffect(variable, 1, 0, 0);
    EXPECT_EQ(creature.m_timedEffectList.GetCount(), timed + 1);
    EXPECT_EQ(creature.m_timedEffectList.GetTail(), variable);

    // Given at once, an effect acts on the dead at once (a raise has to
    // reach them), and what is left of it follows the rule above; not from
    // inside the equip code, which may be holding the item it would free.
    const struct {
        bool finishes, equipping;
        int applied;
    } atOnce[] = {{true, false, 1}, {false, false, 1}, {false, true, 0}};
    for (const auto& row : atOnce) {
        m_deleted = m_applied = 0;
        auto* effect = Effect(10);
        effect->m_finishes = row.finishes;
        creature.m_bEquipInProgress = row.equipping ? 1 : 0;
        creature.AddEffect(effect, 1, 0, 1);
        EXPECT_EQ(m_applied, row.applied) << row.finishes << row.equipping;
        EXPECT_EQ(m_deleted, 1) << row.finishes << row.equipping;
        EXPECT_EQ(creature.m_timedEffectList.GetCount(), timed + 1) << row.finishes << row.equipping;
    }
    creature.m_bEquipInProgress = 0;
    creature.m_baseStats.m_generalState &= ~CGameSprite::kStateDead;
}

// No per-tick update runs the statistics pass while the clock is stopped:
// an effect given at once runs it itself (a refused one too, which shows
// what earlier effects waited for), so the paused player sees it; with the
// clock running, or not given at once, it waits for the next pass.
TEST_F(CGameSpriteEffectIntakeTest, AStoppedClockShowsAnEffectGivenAtOnce)
{
    auto strength = [](int32_t amount) {
        uint8_t record[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(record, 44);
        std::memcpy(record + 0x04, &amount, 4);
        const uint16_t permanent = CGameEffect::kTimingPermanent;
        std::memcpy(record + 0x0C, &permanent, 2);
        return CGameEffect::CreateFromItemEffect(record, CPoint(0, 0), -1, CPoint(0, 0), -1);
    };
    const struct {
        bool paused;
        int now;
        bool shownAtOnce;
    } cases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paused << " " << c.now);
        CGameSprite& creature = Creature();
        creature.m_randomRolls100[1] = 50;
        Paused(false);
        creature.RefreshDerivedStats(0);
        const int16_t before = creature.GetActiveStats().m_strength;
        Paused(c.paused);
        creature.AddEffect(strength(2), 1, 0, c.now);
        EXPECT_EQ(creature.GetActiveStats().m_strength, before + (c.shownAtOnce ? 2 : 0));
        creature.RefreshDerivedStats(0);
        EXPECT_EQ(creature.GetActiveStats().m_strength, before + 2) << "the next pass shows it";
    }

    // Refused while paused: the pass still runs and shows an effect given
    // earlier that waited for it.
    CGameSprite& creature = Creature();
    Paused(false);
    creature.RefreshDerivedStats(0);
    const int16_t before = creature.GetActiveStats().m_strength;
    Paused(true);
    creature.AddEffect(strength(3), 1, 0, 0);
    EXPECT_EQ(creature.GetActiveStats().m_strength, before);
    // The running clock's pass rolled the round's rolls again.
    creature.m_randomRolls100[1] = 50;
    creature.AddEffect(Effect(10, true), 1, 0, 1);
    EXPECT_EQ(m_deleted, 1);
    EXPECT_EQ(creature.GetActiveStats().m_strength, before + 3);
    Paused(false);
}

// The other machines hold a copy of the creature's protections from kinds
// of creatures: an effect given at once that changes them sends the new
// list once, from the pass a stopped clock runs or, on the dead, from the
// effect's own timing; an effect that leaves them alone sends nothing.
TEST_F(CGameSpriteEffectIntakeTest, ChangedImmunitiesAreSentOnceToTheOtherMachines)
{
    Game();
    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    auto effect = [](uint16_t opcode, uint32_t param1, uint32_t param2) {
        CItemEffectRecord record;
        record.InitForOpcode(opcode);
        record.m_effectAmount = param1;
        record.m_dWFlags = param2;
        record.m_durationType = CGameEffect::kTimingPermanent;
        return CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
    };
    auto protectionFromRace = [&](uint8_t race) { return effect(100, race, 4); };
    auto strength = [&] { return effect(44, 2, 0); };
    // The races of each immunity list sent, one entry per message.
    const CMessageUpdateImmunities kind;
    auto sent = [&] {
        std::vector<std::vector<int>> lists;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION at = packets.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(at));
            if (packet->m_major != kind.GetMajorType() || packet->m_minor != kind.GetSubtype() ||
                packet->m_nLength < 10)
                continue;
            const int count = packet->m_pData[8] | packet->m_pData[9] << 8;
            EXPECT_EQ(packet->m_nLength, uint32_t(10 + 7 * count));
            std::vector<int> races;
            for (int i = 0; i < count && 10 + 7 * i + 7 <= int(packet->m_nLength); ++i)
                races.push_back(packet->m_pData[10 + 7 * i + 2]);
            lists.push_back(races);
        }
        m_app->m_network.ClearSentPackets();
        return lists;
    };
    using Lists = std::vector<std::vector<int>>;
    auto creature = [&] {
        CGameSprite& made = Creature();
        made.m_controllerPlayer = local;
        made.m_randomRolls100[1] = 50;
        Paused(false);
        made.RefreshDerivedStats(0);
        sent();
        return &made;
    };

    // The living, the clock stopped.
    CGameSprite& living = *creature();
    Paused(true);
    living.AddEffect(protectionFromRace(5), 1, 0, 1);
    EXPECT_EQ(sent(), (Lists{{5}}));
    living.AddEffect(strength(), 1, 0, 1);
    EXPECT_EQ(sent(), Lists{}) << "nothing changed";
    living.AddEffect(protectionFromRace(6), 1, 0, 1);
    EXPECT_EQ(sent(), (Lists{{5, 6}}));
    // The clock running: the next pass sends it.
    Paused(false);
    living.AddEffect(protectionFromRace(7), 1, 0, 1);
    EXPECT_EQ(sent(), Lists{});
    living.RefreshDerivedStats(0);
    EXPECT_EQ(sent(), (Lists{{5, 6, 7}}));

    // The dead: the effect acts at once and is then refused its place, so
    // the next pass takes the protection back again.
    CGameSprite& dead = *creature();
    dead.m_baseStats.m_generalState |= CGameSprite::kStateDead;
    dead.AddEffect(protectionFromRace(8), 1, 0, 1);
    EXPECT_EQ(sent(), (Lists{{8}}));
    dead.AddEffect(strength(), 1, 0, 1);
    EXPECT_EQ(sent(), Lists{}) << "nothing changed";
    dead.m_bStatsChanged = 1;
    dead.RefreshDerivedStats(0);
    EXPECT_EQ(sent(), (Lists{{}}));
    m_app->m_network.m_nSessionState = 0;
}

// The ward table, searched from its last row: the first row whose spell
// state the creature holds and one of whose filters names the effect wins.
TEST_F(CGameSpriteEffectIntakeTest, WardTableTurnsANamedEffectIntoAnImmunity)
{
    Table("7WARDS", datakit::TwoDAWriter()
                        .Columns({"STATE", "TEXT", "F1", "F2", "F3"})
                        .Row("0", {"3", "1000", "12", "*", "25"})
                        .Row("1", {"3", "1001", "12*3", "spwi101", "*"})
                        .Row("2", {"4", "1002", "17", "****", "****"}));
    CGameSprite& creature = Creature();
    creature.m_randomRolls100[1] = 50;
    Paused(false);
    auto ward = [&](int32_t index) {
        auto* effect = new CGameEffect(335, 0, index);
        effect->m_durationType = CGameEffect::kTimingPermanent;
        return effect;
    };
    struct Row {
        const char* name;
        uint32_t states;
        int32_t opcode;
        int32_t param2;
        const char* source;
        int32_t winner;
    };
    const Row rows[] = {
        {"no state held", 0, 12, 0, "SPPR101", -1},
        {"plain opcode, last row first", 1u << 3, 12, 0, "SPPR101", 0},
        {"opcode and second parameter", 1u << 3, 12, 3, "SPPR101", 1},
        {"source name without case", 1u << 3, 99, 0, "SPWI101", 1},
        {"after the star nothing counts", 1u << 3, 25, 0, "SPPR101", -1},
        {"other state", 1u << 4, 17, 0, "SPPR101", 2},
        {"state held, no filter", 1u << 4, 12, 0, "SPPR101", -1},
    };
    for (const Row& row : rows) {
        creature.m_timedEffectList.RemoveAllOfType(&creature, 335, nullptr);
        creature.m_equipedEffectList.RemoveAllOfType(&creature, 335, nullptr);
        for (int32_t index : {0, 1, 2}) {
            creature.m_timedEffectList.AddEffect(ward(index));
            creature.m_equipedEffectList.AddEffect(ward(index));
        }
        creature.m_derivedStats.m_spellStates[0] = row.states;
        m_app->m_router.DiscardMessages();
        auto* offered = new CGameEffect(row.opcode, 0, row.param2);
        offered->m_sourceRes = CResRef(row.source);
        CGameEffect* result = creature.CheckSevenWards(offered);
        ASSERT_NE(result, nullptr) << row.name;
        const auto texts = Queued<CMessageDisplayTextRef>();
        if (row.winner == -1) {
            EXPECT_EQ(result, offered) << row.name;
            EXPECT_TRUE(texts.empty()) << row.name;
            EXPECT_EQ(creature.m_timedEffectList.GetCount(), 3) << row.name;
        } else {
            EXPECT_EQ(result->m_effectId, 206) << row.name;
            EXPECT_EQ(result->m_res, CResRef(row.source)) << row.name;
            EXPECT_EQ(result->m_sourceId, creature.m_id) << row.name;
            ASSERT_EQ(texts.size(), 1u) << row.name;
            EXPECT_EQ(texts[0]->m_textRef, uint32_t(1000 + row.winner)) << row.name;
            EXPECT_EQ(texts[0]->m_textColor, 0x00BED7D7) << row.name;
            // The tail -1, 0, 0, 256: marker, spare byte, mode 0 (the log
            // only), then 256 as the two flag bytes: not forced, with sound.
            EXPECT_EQ(texts[0]->m_marker, -1) << row.name;
            EXPECT_EQ(texts[0]->m_spare, 0) << row.name;
            EXPECT_EQ(texts[0]->m_mode, 0) << row.name;
            EXPECT_EQ(texts[0]->m_bForced, 0) << row.name;
            EXPECT_EQ(texts[0]->m_bPlaySound, 1) << row.name;
            EXPECT_EQ(texts[0]->m_nameRef, creature.GetNameStrRef()) << row.name;
            // Only the winning row's ward is spent, from both lists.
            for (CGameEffectList* list : {&creature.m_timedEffectList, &creature.m_equipedEffectList}) {
                EXPECT_EQ(list->GetCount(), 2) << row.name;
                for (POSITION at = list->GetHeadPosition(); at;)
                    EXPECT_NE(static_cast<CGameEffect*>(list->GetNext(at))->m_dWFlags, row.winner) << row.name;
            }
        }
        delete result;
    }
}

TEST_F(CGameSpriteEffectIntakeTest, ImprisonedOrMinimumHitPointsRefuseEffects)
{
    CGameSprite& creature = Creature();
    CGameEffect death(13, 0, 0);
    CGameEffect freedom(212, 0, 0);
    CGameEffect other(10, 0, 0);
    EXPECT_TRUE(creature.IsEffectAllowed(death));
    creature.m_derivedStats.m_minHitPoints = 1;
    EXPECT_FALSE(creature.IsEffectAllowed(death));
    EXPECT_TRUE(creature.IsEffectAllowed(other));
    creature.m_derivedStats.m_minHitPoints = 0;
    creature.m_bActiveAI = 0;
    EXPECT_FALSE(creature.IsEffectAllowed(other));
    EXPECT_TRUE(creature.IsEffectAllowed(freedom));
    creature.m_bActiveAI = 1;
}

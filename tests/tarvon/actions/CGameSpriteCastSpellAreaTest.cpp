// A cast from files alone: a mage read from its creature file with one
// memorised spell, standing in an area the game loads from its area file,
// is told by its own script to cast at a hostile of the same area; only
// the area's update runs it. What the cast posts is read from the router's
// queue tick by tick and then delivered as the running program does.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CGameSpriteCastSpellAreaTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // A wizard spell of level 1 with a casting time of 2, thrown as a
        // projectile at a creature.
        datakit::SpellFileData spell;
        spell.spellType = 1;
        spell.level = 1;
        datakit::SpellAbilityRecord ability;
        ability.minLevel = 1;
        ability.range = 30;
        ability.castingTime = 2;
        ability.projectile = 9;
        datakit::EffectRecord effect;
        effect.opcode = 17;
        effect.targetType = 2;
        effect.param1 = 1;
        ability.effects.push_back(effect);
        spell.abilities.push_back(ability);
        Override("BOLTSPL.spl", datakit::SpellFile(spell));

        // The mage's script: always cast the spell at the creature named
        // HOSTILE (action 31).
        datakit::CompiledAction cast;
        cast.id = 31;
        cast.target.name = "HOSTILE";
        cast.name1 = "BOLTSPL";
        datakit::CompiledBlock block;
        block.responses.push_back({100, {cast}});
        Override("CASTMAGE.qsc", datakit::CompiledScriptWriter().Block(block).Build());

        datakit::CreatureFile mage;
        mage.ea = 128;
        mage.klass = 1;
        mage.levels = {5, 0, 0};
        mage.scriptName = "MAGE";
        mage.scripts[0] = "CASTMAGE";
        mage.knownSpells = {{"BOLTSPL", 0, 1}};
        mage.memorizationLevels = {{0, 1, 1, 1, 0, 1}};
        mage.memorizedSpells = {{"BOLTSPL", 1}};
        Override("MAGE.cre", datakit::WriteCreatureFile(mage));
        datakit::CreatureFile hostile;
        hostile.ea = 255;
        hostile.klass = 2;
        hostile.scriptName = "HOSTILE";
        Override("HOSTILE.cre", datakit::WriteCreatureFile(hostile));

        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR5100", 8).Text(0x94, "AR5100", 8);
        std::vector<datakit::AreaRecord> actors;
        for (const auto& [name, at] : {std::pair{"MAGE", CPoint(100, 120)}, std::pair{"HOSTILE", CPoint(220, 120)}}) {
            datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
            actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, name, 8);
            actors.push_back(actor);
        }
        writer.Section(datakit::AreaSection::Actors, actors);
        Override("AR5100.ARE", writer.Image());
        Override("AR5100.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "AR5100"}}, 0));
        Override("AR5100LM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR5100HT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR5100SR.BMP", datakit::WriteUniformBmp(32, 20, 4));
        MakeWithEngines();
    }
    static CGameSprite* Named(CGameArea& area, const char* name)
    {
        return dynamic_cast<CGameSprite*>(area.FindScriptingName(name));
    }
};

TEST_F(CGameSpriteCastSpellAreaTest, AScriptedCastRunsThroughTheAreasUpdateInItsOrder)
{
    CVasGame& game = *m_app->m_pGame;
    CGameArea* area = game.LoadArea("AR5100", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    game.SetVisibleAreaIndex(0);
    CGameSprite* mage = Named(*area, "MAGE");
    CGameSprite* hostile = Named(*area, "HOSTILE");
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(hostile, nullptr);
    ASSERT_FALSE(mage->m_memorizedSpellsMage[0].IsEmpty()) << "the memorised copy comes from the file";
    EXPECT_EQ(mage->m_nCastCounter, -1);
    game.m_worldTime.m_active = 1;
    m_app->m_router.DiscardMessages();

    // What the cast shows, in the order it appears: the counter started,
    // the conjuring sequence 3, the release sequence 2, the projectile and
    // the hostile told it is the target (0x00A1). A repeat of the same
    // event is one entry. Casting time 2 releases at a count of 20; the
    // release sequence leads it by the body's cast frame.
    std::vector<std::string> events;
    int32_t releaseSequenceAt = -1;
    int32_t releasedAt = -1;
    auto note = [&events](const std::string& event) {
        if (events.empty() || events.back() != event)
            events.push_back(event);
    };
    bool announced = false;
    for (int tick = 0; tick < 400 && !announced; ++tick) {
        ++m_app->m_nUpdateCount;
        const int32_t before = mage->m_nCastCounter;
        area->AIUpdate();
        if (before < 0 && mage->m_nCastCounter >= 0)
            note("counter");
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            if (auto* sequence = dynamic_cast<CMessageSetSequence*>(message);
                sequence && sequence->m_targetId == mage->m_id && (sequence->m_sequence == 2 || sequence->m_sequence == 3)) {
                note("sequence " + std::to_string(sequence->m_sequence));
                if (sequence->m_sequence == 2 && releaseSequenceAt < 0)
                    releaseSequenceAt = mage->m_nCastCounter;
            } else if (auto* fired = dynamic_cast<CMessageFireProjectile*>(message);
                       fired && fired->m_callerId == mage->m_id && fired->m_projectileTargetId == hostile->m_id) {
                note("projectile");
                releasedAt = mage->m_nCastCounter;
            } else if (auto* trigger = dynamic_cast<CMessageSetTrigger*>(message);
                       trigger && trigger->m_targetId == hostile->m_id && trigger->m_trigger.m_triggerId == 0x00A1) {
                note("targeted");
                announced = true;
            }
        }
        m_app->m_router.ProcessMessages();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"counter", "sequence 3", "sequence 2", "projectile", "targeted"}));
    ASSERT_NE(mage->m_pAnimation, nullptr);
    EXPECT_EQ(releaseSequenceAt, 20 - int32_t(mage->m_pAnimation->GetCastFrame()));
    EXPECT_EQ(releasedAt, 20);
    EXPECT_EQ(mage->m_memorizedSpellsMage[0].GetHead()->m_flags & 1, 0u) << "the copy is spent";
}

} // namespace

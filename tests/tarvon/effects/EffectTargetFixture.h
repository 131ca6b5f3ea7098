#pragma once
// Effects offered to creatures of the real application: creatures from the
// data-kit creature writer, "EFFTEXT" and a self-naming talk table in the
// install root, the world clock set by the test, and what was posted read
// from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <vector>

// An effect class of these tests: it counts its applications and its
// one-time set-up, so a test sees whether the timing driver or the hit
// triggers reached the class.
class CountingEffect : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() const override { return CopyAs<CountingEffect>(); }
    int32_t ApplyEffect(CGameSprite*) override
    {
        ++m_applied;
        return 1;
    }
    int32_t OnAddSpecific(CGameSprite*) override
    {
        ++m_setUp;
        return 1;
    }
    int m_applied = 0;
    int m_setUp = 0;
};

class EffectTargetTest : public CreatureAppTest {
protected:
    static constexpr uint32_t kEngineRefs[] = {0xF00516, 0xF00517, 0xF00518, 0xF00519, 0xF0051A, 0xF0051B, 0xF00082};

    void SetUp() override
    {
        CreatureAppTest::SetUp();
        WriteSelfNamingStrings(m_install, std::vector<uint32_t>(std::begin(kEngineRefs), std::end(kEngineRefs)));
        datakit::TwoDAWriter effText(m_effTextDefault);
        effText.Columns({"STRREF"});
        effText.Row("20", {"555"});
        effText.Row("21", {"-1"});
        effText.Row("22", {"none"});
        effText.Row("24", {"99999999999"});
        Table("EFFTEXT", effText);
    }

    // A fighter of level 6 with every saving throw 14 and the EA given.
    CGameSprite* Creature(uint8_t ea, uint32_t name = 3)
    {
        datakit::CreatureFile file;
        file.name = name;
        file.ea = ea;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.colors = {0, 0, 42, 0, 0, 0, 0};
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }

    // The messages of one class waiting in the local queue, oldest first.
    template <class T>
    std::vector<T*> Posted() const
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(p))))
                found.push_back(message);
        return found;
    }
    void DropPosted() { m_app->m_router.DiscardMessages(); }
    void SetTime(uint32_t tick) { Game().GetWorldTimer()->m_gameTime = tick; }

    std::string m_effTextDefault = "-1";
};

#pragma once
// Scripted objects for the script tests: the real CGameAIBase, answering
// status triggers from a table and noting every question, registered in the
// game's object-id registry of a real application.

#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tests/support/TarvonAppSupport.h"

#include <map>
#include <vector>

class AnsweringObject : public CGameAIBase {
public:
    int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override
    {
        m_asked.push_back(trigger.m_triggerId);
        const auto it = m_answers.find(trigger.m_triggerId);
        return it != m_answers.end() ? it->second : CGameAIBase::EvaluateStatusTrigger(trigger, pending);
    }

    std::map<int16_t, bool> m_answers;
    std::vector<int16_t> m_asked;
};

class ScriptGameTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
    }
    // Registers the object; the game deletes it with its registry.
    template <class T>
    T* Register(T* object)
    {
        uint32_t id = 0;
        m_app->m_pGame->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        return object;
    }
};

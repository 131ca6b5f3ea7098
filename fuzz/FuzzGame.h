#pragma once
// A started game for the targets that take game data the way play takes
// it: the application with its engines and its game, made once per process
// and standing only during a call (the targets that share a process see
// the world they expect), and a party member of the game's registry that
// lives for one input. The object registry's table is one for the
// process: this game keeps its own, exchanged in for a call, so that the
// objects of other targets' worlds are neither overwritten nor found.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CScriptCache.h"

#include <cstdint>
#include <vector>

inline CGameObjectRegistry::State& FuzzGameRegistry()
{
    static auto* const state = new CGameObjectRegistry::State;
    return *state;
}

inline CTarvonPellix* FuzzGameApp()
{
    static CTarvonPellix* const app = [] {
        CTarvonPellix* const outer = g_pTarvonPellix;
        CPellix* const outerBase = g_pPellix;
        CScriptCache* const outerCache = CScriptCache::GetShared();
        CGameObjectRegistry::ExchangeState(FuzzGameRegistry());
        auto* made = new CTarvonPellix(0, nullptr);
        made->InitEngines();
        CGameObjectRegistry::ExchangeState(FuzzGameRegistry());
        g_pTarvonPellix = outer;
        g_pPellix = outerBase;
        CScriptCache::SetShared(outerCache);
        return made;
    }();
    return app;
}

// Installs the application for the scope of one call.
class FuzzGameScope {
public:
    FuzzGameScope()
        : m_outer(g_pTarvonPellix), m_outerBase(g_pPellix), m_outerCache(CScriptCache::GetShared())
    {
        CTarvonPellix* app = FuzzGameApp();
        g_pTarvonPellix = app;
        g_pPellix = app;
        CScriptCache::SetShared(&app->m_scriptCache);
        CGameObjectRegistry::ExchangeState(FuzzGameRegistry());
        // Each input is a tick of its own for the game's budget.
        if (app->m_pGame != nullptr)
            app->m_pGame->m_sourceBudget.NewTick();
    }
    ~FuzzGameScope()
    {
        CGameObjectRegistry::ExchangeState(FuzzGameRegistry());
        g_pTarvonPellix = m_outer;
        g_pPellix = m_outerBase;
        CScriptCache::SetShared(m_outerCache);
    }
    FuzzGameScope(const FuzzGameScope&) = delete;
    FuzzGameScope& operator=(const FuzzGameScope&) = delete;

    CVasGame* Game() const { return g_pTarvonPellix->m_pGame; }

private:
    CTarvonPellix* m_outer;
    CPellix* m_outerBase;
    CScriptCache* m_outerCache;
};

// A creature registered in the game for one input, unregistered and
// deleted after unless the game did so meanwhile (a frame may purge every
// object): it is found again by its id at each use. Step runs the
// statistics passes that step what it took.
class FuzzCreature {
public:
    explicit FuzzCreature(CVasGame& game) : m_game(game)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        if (m_game.m_objectRegistry.Add(&id, creature, 0) != CGameObjectRegistry::kSuccess) {
            delete creature;
            return;
        }
        creature->m_id = int32_t(id);
        m_id = int32_t(id);
    }
    ~FuzzCreature()
    {
        if (CGameSprite* creature = Get()) {
            m_game.m_objectRegistry.Delete(uint32_t(m_id));
            delete creature;
        }
    }
    FuzzCreature(const FuzzCreature&) = delete;
    FuzzCreature& operator=(const FuzzCreature&) = delete;

    CGameSprite* Get() const
    {
        CGameObject* object = nullptr;
        if (m_id == -1 || m_game.m_objectRegistry.GetShared(uint32_t(m_id), &object) != CGameObjectRegistry::kSuccess)
            return nullptr;
        return dynamic_cast<CGameSprite*>(object);
    }
    void Step(int passes) const
    {
        for (int pass = 0; pass < passes; ++pass) {
            CGameSprite* creature = Get();
            if (creature == nullptr)
                return;
            creature->m_bStatsChanged = 1;
            creature->RefreshDerivedStats(1);
        }
    }

private:
    CVasGame& m_game;
    int32_t m_id = -1;
};

// The party's first member for one input: a human of the class given
// (2 fighter, 1 mage) with middling scores, registered in the game and
// standing in portrait slot 0; its items go with it.
class FuzzPartyMember {
public:
    FuzzPartyMember(CVasGame& game, uint8_t cls) : m_game(game), m_creature(game)
    {
        CGameSprite* creature = m_creature.Get();
        if (creature == nullptr)
            return;
        m_made = true;
        creature->m_aiObjectType = CAIObjectType(2, 0, 1, cls, 0, 1, 0x22, creature->m_id);
        CEffectiveStats& stats = creature->GetActiveStats();
        stats.m_level1 = 5;
        stats.m_strength = stats.m_intelligence = stats.m_dexterity = 12;
        stats.m_wisdom = stats.m_constitution = stats.m_charisma = 12;
        m_savedCount = m_game.m_nCharacters;
        m_savedPortrait = m_game.m_characterPortraits[0];
        m_savedCharacter = m_game.m_characters[0];
        m_game.m_characterPortraits[0] = creature->m_id;
        m_game.m_characters[0] = creature->m_id;
        m_game.m_nCharacters = 1;
    }
    ~FuzzPartyMember()
    {
        if (!m_made)
            return;
        m_game.m_characterPortraits[0] = m_savedPortrait;
        m_game.m_characters[0] = m_savedCharacter;
        m_game.m_nCharacters = m_savedCount;
        // Items a move replaced wait in the game's queue.
        m_game.DeleteQueuedItems();
    }
    FuzzPartyMember(const FuzzPartyMember&) = delete;
    FuzzPartyMember& operator=(const FuzzPartyMember&) = delete;

    CGameSprite* Get() const { return m_creature.Get(); }
    void Step(int passes) const { m_creature.Step(passes); }

private:
    CVasGame& m_game;
    FuzzCreature m_creature;
    bool m_made = false;
    int16_t m_savedCount = 0;
    int32_t m_savedPortrait = -1;
    int32_t m_savedCharacter = -1;
};

// Every object listed or waiting in the area leaves the registry and is
// deleted, which takes it out of the area; then the area unloads.
inline void FuzzEmptyArea(CGameArea& area, CVasGame& game)
{
    std::vector<int32_t> ids;
    for (CPtrList* list : {&area.m_frontList, &area.m_backList, &area.m_flightList, &area.m_underList})
        for (POSITION at = list->GetHeadPosition(); at;)
            ids.push_back(int32_t(reinterpret_cast<intptr_t>(list->GetNext(at))));
    for (CPtrList& list : area.m_pendingAdd)
        for (POSITION at = list.GetHeadPosition(); at;)
            ids.push_back(int32_t(reinterpret_cast<intptr_t>(list.GetNext(at))));
    for (int32_t id : ids) {
        CGameObject* object = nullptr;
        if (game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
            continue;
        if (game.m_objectRegistry.Delete(uint32_t(id)) == CGameObjectRegistry::kSuccess)
            delete object;
    }
    area.Unload();
}

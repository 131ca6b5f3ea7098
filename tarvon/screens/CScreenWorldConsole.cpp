// What the debug console and the cheats reach in the game through the world
// screen: moving the selection to another area, its experience, the party's
// gold, the chapter screen and the in-game lobby, and the power-up of the
// hovered creature. The console checks its arguments before it calls these.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/script/CAIAction.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int16_t kConsoleActionMoveToArea = 110;
constexpr int16_t kConsoleActionWait = 83;
constexpr int32_t kConsoleWaitTicks = 10;
constexpr uint8_t kPowerUpClass = 17;
constexpr uint8_t kPowerUpLevel = 18;
constexpr uint16_t kPowerUpKit = 0x4000;
constexpr uint16_t kPowerUpSlots = 10000;
constexpr int32_t kPowerUpMageLevels = 9;
constexpr int32_t kPowerUpPriestLevels = 6;
constexpr int32_t kPowerUpCopies = 10;
constexpr uint32_t kPowerUpCastable = 1;

CGameSprite* ConsoleCreature(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        !object || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// Learns the spell at the level and memorises it ten times, every copy
// ready to cast.
void PowerUpSpell(CGameSprite& creature, const CResRef& name, int32_t level, bool mage)
{
    if (mage)
        creature.AddKnownSpellMage(name, level);
    else
        creature.AddKnownSpellPriest(name, level);
    const int32_t known =
        mage ? creature.GetKnownSpellIndexMage(name, level) : creature.GetKnownSpellIndexPriest(name, level);
    if (known < 0)
        return;
    for (int32_t copy = 0; copy < kPowerUpCopies; ++copy) {
        int32_t at = -1;
        const int32_t done = mage ? creature.MemorizeSpellMage(level, known, at)
                                  : creature.MemorizeSpellPriest(level, known, at);
        if (!done)
            break;
        CCreatureFileMemorizedSpell* memorized =
            mage ? creature.GetMemorizedSpellMage(level, at) : creature.GetMemorizedSpellPriest(level, at);
        if (memorized)
            memorized->m_flags |= kPowerUpCastable;
    }
}

} // namespace

void CScreenWorld::MoveToArea(const CString& areaName)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const CAIAction travel(kConsoleActionMoveToArea, CPoint(0, 0), 0, areaName, CString());
    game->m_group.GroupAction(travel, 1, nullptr);
    const CAIAction wait(kConsoleActionWait, CPoint(-1, -1), kConsoleWaitTicks, -1);
    game->m_group.GroupAction(wait, 0, nullptr);
}

void CScreenWorld::SetCurrentXP(int32_t experience)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const uint8_t count = uint8_t(game->m_group.GetCount());
    std::unique_ptr<int32_t[]> ids(game->m_group.GetGroupList());
    for (uint8_t i = 0; ids && i < count; ++i) {
        CGameSprite* creature = ConsoleCreature(*game, ids[i]);
        if (!creature)
            continue;
        creature->m_baseStats.m_xp = uint32_t(experience);
        // The character changed: its statistics are rebuilt and the other
        // players are sent it with the next character update.
        creature->m_bStatsChanged = 1;
    }
}

void CScreenWorld::AddGoldCheat(int32_t amount)
{
    if (CVasGame* game = GameGetGame())
        game->AddPartyGold(amount);
}

void CScreenWorld::CreateEngine(int32_t screen)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!app)
        return;
    if (screen == 1) {
        // Without its text the chapter screen would show nothing to leave.
        CScreenChapter* chapter = app->m_pScreenChapter;
        if (chapter && chapter->LoadChapterText(CString("CHPTXT1")))
            SelectEngine(chapter);
    } else if (screen == 0) {
        // The in-game lobby.
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->m_nScreenState = 2;
            lobby->NotifySessionState(2);
            SelectEngine(lobby);
        }
    }
}

void CScreenWorld::DebugPowerUp()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    CGameSprite* creature = area ? ConsoleCreature(*game, area->m_hoverObjectId) : nullptr;
    if (!creature)
        return;
    CAIObjectType type = creature->GetAIType();
    type.m_class = kPowerUpClass;
    creature->SetAITypeAll(type);
    for (uint8_t& level : creature->m_baseStats.m_level)
        level = kPowerUpLevel;
    creature->m_baseStats.m_kitLow = kPowerUpKit;
    for (int32_t level = 0; level < kPowerUpMageLevels; ++level)
        creature->SetMemorizationSlotsMage(uint16_t(level), kPowerUpSlots);
    for (int32_t level = 0; level < kPowerUpPriestLevels; ++level)
        creature->SetMemorizationSlotsPriest(uint16_t(level), kPowerUpSlots);
    // The new slots count once the statistics are rebuilt from them.
    creature->m_bStatsChanged = 1;
    creature->RefreshDerivedStats(1);
    creature->RemoveAllKnownSpellsMage();
    creature->RemoveAllKnownSpellsPriest();
    char name[16];
    for (int32_t level = 0; level < kPowerUpMageLevels; ++level)
        for (int32_t k = 1; k <= 99; ++k) {
            const int32_t number = level * 100 + k + 100;
            std::snprintf(name, sizeof(name), "SPWI%d", int(number));
            if (CSpell(CResRef(name)).IsValid())
                PowerUpSpell(*creature, CResRef(name), level, true);
            std::snprintf(name, sizeof(name), "SPPR%d", int(number));
            if (CSpell(CResRef(name)).IsValid())
                PowerUpSpell(*creature, CResRef(name), level, false);
        }
}

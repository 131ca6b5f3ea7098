/*
 * Brings summoned creatures into an area and lets a random batch loose from a door, container,
 * region or creature. A single summoning asks the game's budget for leave, creates the creature
 * from its file and puts it on the nearest open search-map cell; the visual is then played at that
 * cell. The batch code draws table rows and repeats those steps, paying for each creature out of
 * the effect's amount until it is spent, a creature fails or the batch cap is reached. The effect
 * it is given is changed on the way: its amount falls and its empty visual names are filled from
 * the table.
 */
#include "tarvon/effects/Summoning.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kCreatureType = 1009;
// Both values lie within the limits below (255 is at least 200, 4 at most 30), so a summoned
// creature that summons in turn is sorted to the side it was given.
constexpr uint8_t kEnemy = 255;
constexpr uint8_t kAlly = 4;
// Allegiance limits of the two sides.
constexpr uint8_t kGoodCutoff = 30;
// Both limits are inclusive. A summoner from 31 to 199 is on neither side, and its creatures keep
// the allegiance they were created with.
constexpr uint8_t kEvilCutoff = 200;
// The projectile that strikes a creature summoned without a visual.
constexpr uint16_t kSummonBolt = 144;
// A trap's batch never grows past this, whatever the budget.
constexpr int32_t kMaxBatch = 64;
// Dice counts are 8-bit.
constexpr int32_t kMostDice = 255;

uint32_t GameTime()
{
    CVasGame* game = GameGetGame();
    return game ? game->m_worldTime.m_gameTime : 0;
}

// How long the creature stays hidden and when the flash comes, by visual.
struct CVisualTimes {
    const char* name;
    uint32_t disable;
    uint32_t flash;
};
// Times are offsets from the current game time. In each row the flash comes 3 or 5 units before
// the hiding ends, so the light shows while the creature is still hidden.
constexpr CVisualTimes kVisualTimes[] = {
    {"SPPLANAR", 28, 23}, {"SPPORTAL", 20, 15}, {"SPRAISED", 48, 43}, {"SPMONSUM", 28, 23}, {"SPANISUM", 30, 25},
    {"SPWOOD", 45, 40},   {"SPSUMGTE", 90, 85}, {"SPSUMPLN", 10, 7},  {"SPSUMDPL", 10, 7},  {"SPSUMP", 25, 22},
    {"SPSPEV", 9, 6},
};

// The random-summon table of a choice by parameter 2 when the special
// value is 0: five tables on the summoner's side, the same five opposed.
const char* ChosenTable(int32_t choice, bool& opposite)
{
    static const char* const kTables[] = {"MONSUM01", "MONSUM02", "MONSUM03", "ANISUM01", "ANISUM02"};
    opposite = choice >= 5 && choice <= 9;
    // Choice 7 gives MONSUM03 (7 % 5 = 2) with the sides opposed; a choice outside 0 to 9 gives
    // MONSUM01 on the summoner's side.
    return choice >= 0 && choice <= 9 ? kTables[choice % 5] : kTables[0];
}

} // namespace

CGameSprite* SummonCreatureNear(const CResRef& name, CGameArea* area, const CPoint& point, const uint8_t* terrain,
                                int32_t space, CPoint* pCell, const CGameObject* maker)
{
    if (area == nullptr)
        return nullptr;
    CSpawnLineage lineage;
    // Asked before the file is read, so a refused summoning creates nothing. The lineage filled in
    // here is the one handed to Adopt below.
    if (!AdmitSummoned(maker, name, lineage))
        return nullptr;
    CResHelper<CResCRE, kCreatureType> resource;
    resource.SetResRef(name);
    const void* image = resource.Demand();
    if (image == nullptr) {
        PellixLog("Summoning refused: creature %s cannot be read\n", name.GetResRefStr().GetString());
        return nullptr;
    }
    CGameSprite* creature = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32);
    if (creature == nullptr)
        return nullptr;
    // Without an id the creature never reaches an area or the caller, so it is deleted here.
    if (creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    if (CVasGame* game = GameGetGame())
        game->m_sourceBudget.Adopt(*creature, lineage);
    creature->SetResRef(name);
    CPoint placed = point;
    // The space argument counts only together with a terrain table; with a null table both values
    // come from the creature.
    const CPoint cell = area->m_searchMap.FindNearestOpenCell(SearchCellOfPoint(point),
                                                              terrain ? terrain : creature->GetTerrainTable(),
                                                              terrain ? space : creature->GetFootprintSize(), -1);
    // A cell outside the map means that no open one was found. The creature then stands on the
    // requested point itself, and the caller gets the cell holding that point.
    if (area->m_searchMap.IsInMap(cell))
        placed = SearchCellCentre(cell);
    if (pCell)
        *pCell = area->m_searchMap.IsInMap(cell) ? cell : SearchCellOfPoint(point);
    creature->AddToArea(area, placed, 0, DRAW_LIST_FRONT);
    return creature;
}

void PlaySummonVisual(const CResRef& visual, const CPoint& cell, CGameSprite* creature, CGameArea* area)
{
    if (area == nullptr || creature == nullptr)
        return;
    if (!visual.IsValid()) {
        // Without a named visual a bolt of light strikes the creature.
        CProjectile* bolt = CProjectile::CreateProjectile(kSummonBolt, creature);
        if (bolt == nullptr)
            return;
        // The creature is both source and target of the bolt, in the message as in the local shot.
        GamePostMessage(
            new CMessageFireProjectile(creature->m_id, bolt->GetProjectileType(), creature->m_id, CPoint(0, 0), 30));
        bolt->Fire(area, creature->m_id, creature->m_id, CPoint(0, 0), 0, 0);
        return;
    }
    uint32_t disable = 0, flash = 0;
    // A visual missing from the table keeps both offsets at 0: the hiding ends at the current time
    // and no flash is added.
    for (const CVisualTimes& times : kVisualTimes) {
        if (visual == times.name) {
            disable = times.disable;
            flash = times.flash;
            break;
        }
    }
    const uint32_t now = GameTime();
    // Both are made by the factory, so their own classes act on the creature.
    const auto held = [&](int32_t opcode, int32_t timing, uint32_t until) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_durationType = uint16_t(timing);
        record.m_duration = until;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (effect != nullptr) {
            effect->m_source = creature->m_position;
            effect->m_sourceId = creature->m_id;
            effect->m_originatorId = -1;
        }
        return effect;
    };
    // SPPORTAL started at game time 1000 hides the creature until 1020, with the flash at 1015.
    if (CGameEffect* hidden = held(CGameEffectRandomSummon::kSummonDisable, 4096, now + disable)) {
        // This flag makes the disabling effect hold the creature still as well as hide it.
        hidden->m_dWFlags = 1;
        creature->AddEffect(hidden, 1, 1, 1);
    }
    if (flash != 0) {
        if (CGameEffect* light = held(CGameEffectRandomSummon::kVisualEffect, 7, now + flash)) {
            light->m_res = CResRef("SPGFLSH1");
            creature->AddEffect(light, 1, 1, 1);
        }
    }
    PlaySummonVisualAt(visual, CPoint(cell.x * SEARCH_CELL_WIDTH, cell.y * SEARCH_CELL_HEIGHT), creature, area);
}

int32_t CGameEffectRandomSummon::ApplyToAreaObject(CGameEffect& effect, CGameAIBase& object)
{
    CGameArea* area = object.m_area;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr)
        return 0;
    bool opposite = false;
    C2DATable own;
    const C2DATable* table = nullptr;
    // A named table wins over the other two sources. ChosenTable is called here only for the side
    // it reports; its table name is dropped.
    if (effect.m_res.IsValid()) {
        ChosenTable(effect.m_special != 0 ? 0 : effect.m_dWFlags, opposite);
        own.Load(effect.m_res);
        table = &own;
    } else if (effect.m_special != 0) {
        table = &game->m_ruleTables.GetSummonTable(effect.m_dWFlags);
    } else {
        own.Load(CResRef(ChosenTable(effect.m_dWFlags, opposite)));
        table = &own;
    }
    if (effect.m_special != 0) {
        opposite = false;
        effect.m_effectAmount = AddSummonDice(effect.m_effectAmount, effect.m_numDice, effect.m_diceSize, effect.m_res);
    }
    // A trap stands with the enemies unless a creature set it.
    const uint8_t side = object.GetObjectType() == CGameObject::kTypeCreature ? object.GetAIType().m_ea : kEnemy;
    const bool evil = side >= kEvilCutoff;
    const bool good = side <= kGoodCutoff;
    CAIObjectType cause = object.GetAIType();
    cause.m_instance = object.m_id;
    // A trap's effect keeps the seconds of its record: no timing pass of a
    // creature made them a game time. The timer is built from the game time
    // they end at, as a creature's summoning would give it.
    const std::unique_ptr<CGameEffect> timed(effect.Copy());
    // Checked before the loop, so that no creature is made that could not be given its timer.
    if (timed == nullptr)
        return 0;
    // A record of 20 seconds at game time 1000 ends at 1000 + 20 * 15 = 1300, which
    // MakeUnsummonTimer turns back into 20 seconds. The sum is done in 64 bits and capped, so a
    // huge duration cannot wrap to an early end.
    timed->m_duration = uint32_t(std::min<uint64_t>(UINT32_MAX, uint64_t(GameTime()) + uint64_t(effect.m_duration) * 15));
    int32_t made = 0;
    // The budget is tested after each creature, so even a budget of 0 tries for one.
    do {
        const int32_t rows = table->GetRowCount();
        // Scales a 15-bit draw to a row: with 10 rows, 20000 gives 6 and the highest draw, 32767,
        // gives 9, so the row stays below the count.
        const int32_t row = int32_t((PellixRand() & 0x7FFF) * uint32_t(rows) / 32768);
        const auto cell = [&](int column) {
            const CString& text = table->GetAtPosition(column, row);
            return text.IsEmpty() ? table->GetDefault() : text;
        };
        // Filled only while empty: the visual drawn with the first row serves the creatures after
        // it too.
        if (!effect.m_res2.IsValid())
            effect.m_res2 = CResRef(cell(1));
        if (!effect.m_res3.IsValid())
            effect.m_res3 = CResRef(cell(2));
        CPoint at;
        CGameSprite* creature =
            SummonCreatureNear(CResRef(cell(0)), area, effect.m_target, object.GetTerrainTable(), 4, &at, &object);
        // A refused or unreadable creature ends the batch instead of drawing again; those already
        // made stay and are counted.
        if (creature == nullptr)
            break;
        ++made;
        // Same side: the trap's friends; opposed: the trap's foes, who
        // join the party's side.
        if ((evil && !opposite) || (good && opposite)) {
            // An ordinary trap has side 255, so its creatures become enemies; with the sides
            // opposed they become allies and are registered with the game.
            SetSummonAllegiance(*creature, kEnemy);
        } else if ((evil && opposite) || (good && !opposite)) {
            SetSummonAllegiance(*creature, kAlly);
            game->AddGlobalCreature(creature->m_id);
        }
        PlaySummonVisual(effect.m_res2, at, creature, area);
        // A creature worth nothing still uses up one of the budget, so that
        // the batch ends.
        effect.m_effectAmount = SpendSummonBudget(
            effect.m_effectAmount, effect.m_special != 0 ? 1 : std::max<int32_t>(1, int32_t(creature->m_baseStats.m_xp)));
        if (effect.m_durationType != 1) {
            // Built from the copy, because MakeUnsummonTimer expects an end in game time and the
            // effect itself still holds seconds.
            if (CGameEffect* unsummon = MakeUnsummonTimer(*timed))
                creature->AddEffect(unsummon, 1, 1, 1);
        }
        creature->SetDirection(int16_t((PellixRand() >> 11) & 15));
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerSummoned, cause, 0), creature->m_id, creature->m_id));
    } while (effect.m_effectAmount > 0 && made < kMaxBatch);
    GamePostMessage(new CMessagePlaySoundRef(CResRef("EFF_M13"), 1, object.m_id, object.m_id));
    return made;
}

int32_t AddSummonDice(int32_t budget, int32_t count, int32_t size, const CResRef& source)
{
    if (size <= 0 || count <= 0)
        return budget;
    if (count > kMostDice) {
        PellixLog("Random summon %s: %d dice cut to %d", source.GetResRefStr().GetString(), count, kMostDice);
        count = kMostDice;
    }
    int64_t total = budget;
    // Each die scales a 15-bit draw to 0 to size - 1 and adds 1. A budget of 5 with two six-sided
    // dice drawing 0 and 32767 becomes 5 + 1 + 6 = 12.
    for (int32_t die = 0; die < count; ++die)
        total += int64_t((uint64_t(PellixRand() & 0x7FFF) * uint64_t(size)) / 32768) + 1;
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

int32_t SpendSummonBudget(int32_t budget, int32_t worth)
{
    // Going below zero is normal and ends the batch: 100 less a worth of 270 leaves -170. The wide
    // subtraction keeps the result from wrapping round to a positive budget.
    return int32_t(std::max<int64_t>(int64_t(budget) - worth, INT32_MIN));
}

// Summoning one creature or a random batch, the timer that takes a summoned
// creature away again, and the hold a creature is under while its summoning
// visual plays.

#include "tarvon/effects/Summoning.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kSummonCreatureType = 1009;
constexpr uint8_t kSummonAlly = 4;
constexpr uint8_t kSummonEnemy = 255;
// Statistics a summoning visual holds: not drawn, held, held still.
constexpr int32_t kStatNotDrawn = 150;
constexpr int32_t kStatHeld = 70;
constexpr int32_t kStatHeldStill = 188;
constexpr int32_t kFeedbackSummonLimit = 51;
// However large the budget, one batch stops here: a creature worth nothing
// still takes one of the budget, so even an exempt summoner's batch ends.
constexpr int32_t kMostInBatch = 64;

// Creature files that count against the celestial limit; they are tested against the ordinary
// limit as well.
const char* const kCelestials[] = {"DEVAGOOD", "DEVAEVIL", "PLANGOOD", "PLANEVIL"};

uint32_t SummonGameTime()
{
    CVasGame* game = GameGetGame();
    return game ? game->m_worldTime.m_gameTime : 0;
}

bool IsCelestial(const CResRef& name)
{
    for (const char* celestial : kCelestials)
        if (name == CResRef(celestial))
            return true;
    return false;
}

// Which limit stops the next creature: 1 celestial, 0 ordinary, -1 none.
// In a batch both are looked at; a first summoning stops at the first.
bool CheckLimits(CGameSprite& summoner, const CResRef& creature, bool both)
{
    CVasGame* game = GameGetGame();
    // Without a game, or for a summoner the limits do not bind, nothing is counted and no feedback
    // is shown.
    if (game == nullptr || !SummonLimitsApply(summoner))
        return false;
    bool reached = false;
    if (IsCelestial(creature) &&
        game->CountGlobalCelestialSummons() >= game->m_ruleTables.GetSummonLimit("CELESTIAL")) {
        summoner.DisplayFeedback(kFeedbackSummonLimit, 1, 0, 0, -1, 0);
        // Returning here keeps a first summoning to one message; within a batch the summoner may
        // be told of both limits.
        if (!both)
            return true;
        reached = true;
    }
    // The count is taken before the next creature exists, so a limit of 5 allows a fifth creature
    // and stops the sixth.
    if (game->CountGlobalSummons() >= game->m_ruleTables.GetSummonLimit("NORMAL")) {
        summoner.DisplayFeedback(kFeedbackSummonLimit, 0, 0, 0, -1, 0);
        reached = true;
    }
    return reached;
}

// Makes the creature an ally of the party: it gives no experience when it
// dies and follows the party between areas.
void MakePartyAlly(CGameSprite& creature, bool keepExperience)
{
    if (!keepExperience)
        creature.m_baseStats.m_xpValue = 0;
    if (CVasGame* game = GameGetGame())
        game->AddGlobalCreature(creature.m_id);
    SetSummonAllegiance(creature, kSummonAlly);
}

// Same side: the summoner's friends join its side; opposed: they join the
// other one.
void SideOfSummoned(CGameSprite& creature, uint8_t summonerEa, bool opposite)
{
    // Opposing swaps the two tests. A summoner from 31 to 199 passes neither, so its creature
    // keeps the allegiance it was created with.
    const bool friendOfParty = opposite ? IsEvilSide(summonerEa) : IsGoodSide(summonerEa);
    const bool foeOfParty = opposite ? IsGoodSide(summonerEa) : IsEvilSide(summonerEa);
    if (friendOfParty)
        MakePartyAlly(creature, false);
    else if (foeOfParty)
        SetSummonAllegiance(creature, kSummonEnemy);
}

// Takes four bits of the draw, giving one of 16 facings, 0 to 15.
int16_t RandomFacing() { return int16_t((PellixRand() >> 11) & 15); }

} // namespace

bool IsGoodSide(uint8_t ea) { return ea <= 30; }
bool IsEvilSide(uint8_t ea) { return ea >= 200; }

bool AdmitSummoned(const CGameObject* maker, const CResRef& name, CSpawnLineage& lineage)
{
    // Set before the budget is asked, so the caller's lineage is filled whatever the answer. A
    // summoning without a maker starts a fresh chain.
    lineage = maker != nullptr ? maker->ChildLineage() : CSpawnLineage{};
    CVasGame* game = GameGetGame();
    // With no game there is no budget to ask, and the summoning is let through.
    return game == nullptr || game->m_sourceBudget.Admit(lineage, "Summoned creature", name.GetResRefStr().GetString());
}

// Goes through the same admission, creation and adoption as SummonCreatureNear but stops before
// placing, so that the caller can settle the allegiance first and then call PlaceSummonedCreature.
CGameSprite* MakeSummonedCreature(const CResRef& name, const CGameObject* maker)
{
    CSpawnLineage lineage;
    if (!AdmitSummoned(maker, name, lineage))
        return nullptr;
    CResHelper<CResCRE, kSummonCreatureType> resource;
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
    // Nothing else holds a creature that got no id, so it is deleted here and the caller sees
    // null.
    if (creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    if (CVasGame* game = GameGetGame())
        game->m_sourceBudget.Adopt(*creature, lineage);
    creature->SetResRef(name);
    return creature;
}

CPoint FindSummonPoint(CGameArea& area, const CPoint& point, const uint8_t* terrain, int32_t space)
{
    // The result is the open cell's corner in pixels, not its centre. Callers pass it to
    // SearchCellOfPoint again to get the cell for the visual.
    const CPoint start = SearchCellOfPoint(point);
    CPoint cell = area.m_searchMap.FindNearestOpenCell(start, terrain, space, -1);
    if (!area.m_searchMap.IsInMap(cell))
        cell = start;
    return CPoint(cell.x * SEARCH_CELL_WIDTH, cell.y * SEARCH_CELL_HEIGHT);
}

void PlaceSummonedCreature(CGameSprite& creature, CGameArea* area, const CPoint& point)
{
    // A body that lies dead from the start goes with the other bodies.
    const bool dead = (creature.m_baseStats.m_generalState & CGameSprite::kStateDead) != 0;
    // The animation decides the list of a living creature; the creature's own answer is used only
    // when it has no animation.
    const uint8_t list = dead ? 1 : (creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetListType()
                                                                       : creature.GetListType());
    creature.AddToArea(area, point, 0, list);
}

void SetSummonAllegiance(CGameSprite& creature, uint8_t ea)
{
    CAIObjectType type = creature.GetAIType();
    type.m_ea = ea;
    creature.SetAITypeAll(type, 0, 0);
    // The live type must change before it is copied, or the start type would keep the old
    // allegiance. The copy replaces the whole start type, not the allegiance alone.
    creature.m_liveType.m_ea = ea;
    creature.m_startType = creature.m_liveType;
    creature.m_typeBytes[0] = ea;
}

bool SummonLimitsApply(const CGameSprite& summoner)
{
    CVasGame* game = GameGetGame();
    // In both tests -1 means none: no portrait slot in the party, and no puppet master.
    return (game != nullptr && game->GetPortraitSlot(summoner.m_id) != -1) ||
           summoner.GetActiveStats().m_puppetMasterId != -1;
}

bool SummonLimitReached(CGameSprite& summoner, const CResRef& creature)
{
    return CheckLimits(summoner, creature, false);
}

// Expects the summoning's duration to be an end in game time, not a length. The result may be
// null, which callers check before adding it.
CGameEffect* MakeUnsummonTimer(const CGameEffect& summoning)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(CGameEffectUnsummon::kOpcode));
    // An amount of 1 is what lets CGameEffectUnsummon::DisplayString show its text.
    record.m_effectAmount = 1;
    record.m_durationType = uint16_t(CGameEffect::kTimingDelayedPermanent);
    // Game time left, turned into whole seconds at 15 units each: an end at 1310 seen from 1000
    // gives 310 / 15 = 20, the remainder dropped.
    record.m_duration = (summoning.m_duration - SummonGameTime()) / 15;
    record.m_probabilityLower = 0;
    return CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

void PostSummonedTrigger(const CGameSprite& creature, const CAIObjectType& summoner)
{
    GamePostMessage(new CMessageSetTrigger(CAITrigger(CGameEffectRandomSummon::kTriggerSummoned, summoner, 0),
                                           creature.m_id, creature.m_id));
}

void PlaySummonVisualAt(const CResRef& visual, const CPoint& point, CGameSprite* creature, CGameArea* area)
{
    if (creature == nullptr)
        return;
    CVisualEffect::StartByResRef(visual, area, point, creature->m_id, point, 32, 0, -1);
    // Without an area the message carries an empty area name.
    const CString areaName = area != nullptr ? area->m_resourceName.GetResRefStr() : CString();
    GamePostMessage(new CMessageStartVEF(visual, areaName, point, 32, creature->m_id, creature->m_id));
}

int32_t CGameEffectSummon::ApplyEffect(CGameSprite* summoner)
{
    CGameArea* area = summoner->m_area;
    // Left without marking the effect done, unlike the refusals below, which finish it.
    if (area == nullptr)
        return 1;
    if (SummonLimitReached(*summoner, m_res)) {
        m_done = 1;
        return 1;
    }
    // Held by a unique pointer so that the early returns, and a permanent summoning that never
    // uses the timer, free it.
    std::unique_ptr<CGameEffect> timer(MakeUnsummonTimer(*this));
    // Modes 3 and 4 start the search for a place at the effect's target, the others at the
    // summoner's own position.
    const bool atTarget = m_dWFlags == 3 || m_dWFlags == 4;
    const CPoint start = atTarget ? m_target : summoner->m_position;
    CGameSprite* creature = MakeSummonedCreature(m_res, summoner);
    if (creature == nullptr) {
        // A creature file that cannot be read will not be readable on the
        // next pass either.
        m_done = 1;
        return 1;
    }
    const uint8_t side = summoner->GetAIType().m_ea;
    switch (m_dWFlags) {
    case 0:
    case 1:
    case 3:
        // Mode 4 is not among these cases: it shares the target placing of mode 3 but leaves the
        // creature's allegiance as created.
        SideOfSummoned(*creature, side, false);
        break;
    case 5:
        // Summoned against the summoner's nature: an evil caster's creature
        // serves the party but still pays experience when it falls.
        if (IsEvilSide(side))
            SetSummonAllegiance(*creature, kSummonAlly);
        else if (IsGoodSide(side))
            SetSummonAllegiance(*creature, kSummonEnemy);
        break;
    default:
        break;
    }
    // The place is searched with the summoner's terrain table and footprint, not the creature's.
    const CPoint at = FindSummonPoint(*area, start, summoner->GetTerrainTable(), summoner->GetFootprintSize());
    PlaceSummonedCreature(*creature, area, at);
    PlaySummonVisual(m_res2, SearchCellOfPoint(at), creature, area);
    // Releasing the pointer hands the timer over to the creature's effects.
    if (m_durationType != kTimingPermanent && timer)
        creature->AddEffect(timer.release(), 1, 1, 1);
    if (m_special == 1) {
        // The creature takes the direction from the summoner to the chosen spot, so it looks
        // onward, away from the summoner.
        creature->SetDirection(summoner->GetDirectionTo(at));
    } else {
        creature->SetSequence(1);
        creature->SetDirection(RandomFacing());
    }
    PostSummonedTrigger(*creature, summoner->GetAIType());
    // This second visual plays at the effect's target even when the creature was placed beside the
    // summoner.
    if (m_res3.IsValid())
        PlaySummonVisualAt(m_res3, m_target, creature, area);
    m_done = 1;
    return 1;
}

int32_t CGameEffectRandomSummon::ApplyEffect(CGameSprite* summoner)
{
    CGameArea* area = summoner->m_area;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr)
        return 1;
    // Built once for the whole batch; each creature gets its own copy, so all have the same time
    // to run.
    const std::unique_ptr<CGameEffect> timerRecord(MakeUnsummonTimer(*this));
    if (SummonLimitReached(*summoner, m_res)) {
        m_done = 1;
        return 1;
    }
    const bool exempt = !SummonLimitsApply(*summoner);

    bool opposite = false;
    C2DATable own;
    const C2DATable* table = nullptr;
    if (m_special != 0) {
        table = &game->m_ruleTables.GetSummonTable(m_dWFlags);
        // The budget is set up only once: applying the effect again must not add the dice a second
        // time.
        if (m_firstCall) {
            m_firstCall = 0;
            // With this bit set the caster's level replaces the amount and no dice are rolled.
            if ((m_special & 2) != 0) {
                m_effectAmount = m_casterLevel;
            } else {
                m_effectAmount = AddSummonDice(m_effectAmount, m_numDice, m_diceSize, m_res);
            }
        }
    } else {
        static const char* const kTables[] = {"MONSUM01", "MONSUM02", "MONSUM03", "ANISUM01", "ANISUM02"};
        // Modes 5 to 9 repeat the five tables with the sides opposed: mode 6 is MONSUM02, for the
        // other side.
        opposite = m_dWFlags >= 5 && m_dWFlags <= 9;
        own.Load(CResRef(m_dWFlags >= 0 && m_dWFlags <= 9 ? kTables[m_dWFlags % 5] : kTables[0]));
        table = &own;
    }
    // A table named by the effect replaces whichever was picked above, while the side chosen with
    // it still stands.
    if (m_res.IsValid()) {
        own.Load(m_res);
        table = &own;
    }

    const uint8_t side = summoner->GetAIType().m_ea;
    CGameSprite* last = nullptr;
    for (int32_t made = 0; made < kMostInBatch; ++made) {
        const int32_t rows = table->GetRowCount();
        // A row count below zero is taken as 0, so that the conversion to unsigned cannot turn it
        // into a huge one.
        const int32_t row = int32_t((PellixRand() & 0x7FFF) * uint32_t(std::max(rows, 0)) / 32768);
        const auto cell = [&](int column) {
            const CString& text = table->GetAtPosition(column, row);
            return text.IsEmpty() ? table->GetDefault() : text;
        };
        if (!m_res2.IsValid())
            m_res2 = CResRef(cell(1));
        // Like the visual above, this is taken from a row only while empty, so the first name
        // found serves the whole batch.
        if (!m_res3.IsValid())
            m_res3 = CResRef(cell(2));
        CGameSprite* creature = MakeSummonedCreature(CResRef(cell(0)), summoner);
        if (creature == nullptr)
            break;
        last = creature;
        SideOfSummoned(*creature, side, opposite);
        const CPoint at =
            FindSummonPoint(*area, m_target, summoner->GetTerrainTable(), summoner->GetFootprintSize());
        PlaceSummonedCreature(*creature, area, at);
        PlaySummonVisual(m_res2, SearchCellOfPoint(at), creature, area);
        const int32_t worth = int32_t(creature->m_baseStats.m_xp);
        // With special value 1 the budget counts creatures; otherwise each costs its experience,
        // at least 1. A budget of 500 and creatures worth 270 goes to 230, then -40, and ends with
        // two creatures.
        m_effectAmount = SpendSummonBudget(m_effectAmount, m_special == 1 ? 1 : std::max<int32_t>(1, worth));
        if (m_durationType != kTimingPermanent && timerRecord)
            creature->AddEffect(timerRecord->Copy(), 1, 1, 1);
        creature->SetDirection(RandomFacing());
        PostSummonedTrigger(*creature, summoner->GetAIType());
        if (m_effectAmount < 1)
            break;
        // Tested after each creature because every ally made raises the game's count, so a batch
        // can reach a limit midway.
        if (!exempt && CheckLimits(*summoner, m_res, true))
            break;
    }
    // The closing visual needs a creature to belong to. When none was made, or no visual is named,
    // the sound is played instead.
    if (m_res3.IsValid() && last != nullptr)
        PlaySummonVisualAt(m_res3, m_target, last, area);
    else
        GamePostMessage(new CMessagePlaySoundRef(CResRef("EFF_M13"), 1, summoner->m_id, summoner->m_id));
    m_done = 1;
    return 1;
}

int32_t CGameEffectUnsummon::ApplyEffect(CGameSprite* creature)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = creature->m_area;
    // Tested before the removal below, so that a summoned creature which has since joined the
    // party is not taken away.
    if (game != nullptr && game->GetPortraitSlot(creature->m_id) != -1) {
        // Party members stay whatever the timer says.
        if (area != nullptr)
            m_done = 1;
        return 1;
    }
    // Outside an area the effect is not marked done and the creature is not flagged for removal.
    if (area == nullptr)
        return 1;
    const CResRef visual = m_res.IsValid() ? m_res : CResRef("SPGFLSH1");
    // Started before the creature is flagged for removal, since the visual uses its position, area
    // and id.
    PlaySummonVisualAt(visual, creature->m_position, creature, area);
    creature->m_bRemoveMe = 1;
    m_done = 1;
    return 1;
}

void CGameEffectUnsummon::DisplayString(CGameSprite* creature)
{
    // Timers from MakeUnsummonTimer carry amount 1 and so show their text; other amounts stay
    // silent.
    if (m_effectAmount == 1)
        CGameEffect::DisplayString(creature);
}

int32_t CGameEffectSummonDisable::ApplyEffect(CGameSprite* creature)
{
    // These go into the derived statistics, and the effect never marks itself done here: the hold
    // lasts by being applied, not by a lasting change to the creature.
    StatisticScheme::SetStat(creature->m_derivedStats, kStatNotDrawn, 1);
    StatisticScheme::SetStat(creature->m_derivedStats, kStatHeld, 1);
    // PlaySummonVisual sets this flag on the effect it adds, so a creature under a summoning
    // visual gets all three statistics.
    if (m_dWFlags == 1)
        StatisticScheme::SetStat(creature->m_derivedStats, kStatHeldStill, 1);
    return 1;
}

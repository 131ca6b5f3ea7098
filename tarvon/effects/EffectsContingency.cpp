// The instance effects of contingencies and sequencers: while one stands on
// a creature it writes its record into the statistics of every pass, where
// the contingency list watches the condition (or waits for a release) and
// casts the stored spells.

#include "tarvon/effects/EffectsContingency.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/actions/CContingencyList.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <iterator>

namespace {

constexpr int32_t kIconContingency = 75;
constexpr int32_t kIconSequencer = 92;
constexpr int32_t kAlreadyStandsText = 0xF0002A;

// Cause specifiers of the conditions: the creature itself, what it is
// fighting, or anyone.
enum class Cause { Default, Myself, Target, Any };

struct ContingencyCondition {
    int16_t trigger;
    int32_t parameter; // -1: the effect's special value
    Cause cause;
};

constexpr int32_t kSpecial = -1;

// By the condition index of the instance effect.
constexpr ContingencyCondition kConditions[] = {
    {0x20, 0, Cause::Default},        {0x401C, 0, Cause::Target},       {0x402D, 50, Cause::Myself},
    {0x402D, 25, Cause::Myself},      {0x402D, 10, Cause::Myself},      {0x4037, 32, Cause::Myself},
    {0x4037, 0x4000, Cause::Myself},  {0x02, 0, Cause::Default},        {0x40B3, 4, Cause::Any},
    {0x40B3, 10, Cause::Any},         {0x4027, kSpecial, Cause::Default}, {0xCC, 0, Cause::Default},
    {0x4B, 0, Cause::Default},        {0x401F, kSpecial, Cause::Default}, {0x40B3, kSpecial, Cause::Any},
    {0x4037, kSpecial, Cause::Myself}, {0x25, 0, Cause::Default},       {0x4A, 0, Cause::Default},
    {0x08, 0, Cause::Default},        {0x4012, kSpecial, Cause::Myself}, {0x402D, kSpecial, Cause::Myself},
    {0x40E2, kSpecial, Cause::Myself},
};

CAIObjectType SpecialCase(uint8_t identifier)
{
    CAIObjectType type;
    uint8_t cases[CAIObjectType::kSpecialCaseCount] = {identifier};
    type.SetSpecialCase(cases);
    return type;
}

CAITrigger ConditionOf(uint32_t index, uint32_t special)
{
    if (index >= std::size(kConditions))
        return CAITrigger(0, 0);
    const ContingencyCondition& row = kConditions[index];
    const int32_t parameter = row.parameter == kSpecial ? int32_t(special) : row.parameter;
    switch (row.cause) {
    case Cause::Myself: return CAITrigger(row.trigger, SpecialCase(1), parameter);
    case Cause::Target: return CAITrigger(row.trigger, SpecialCase(12), parameter);
    case Cause::Any: return CAITrigger(row.trigger, CAIObjectType(), parameter);
    case Cause::Default: break;
    }
    return CAITrigger(row.trigger, parameter);
}

CAIObjectType TargetOf(int32_t index)
{
    switch (index) {
    case 0: return SpecialCase(1);
    case 1: return SpecialCase(15);
    case 2: return SpecialCase(12);
    default: return CAIObjectType();
    }
}

CContingency* RecordOf(const CGameEffect& effect)
{
    auto* record = new CContingency;
    record->m_spell1 = effect.m_res;
    record->m_spell2 = effect.m_res2;
    record->m_spell3 = effect.m_res3;
    record->m_instanceEffect.CopyState(effect);
    return record;
}

// So the creature cannot take the same contingency or sequencer spell
// again while this one stands; only the party side hears why.
void RefuseSameSpell(const CGameEffect& effect, CGameSprite& creature)
{
    if (effect.m_sourceType != 1 || effect.m_sourceRes.GetResRef()[0] == 0)
        return;
    auto* entry = new CImmunitySpell;
    entry->m_resRef = effect.m_sourceRes;
    entry->m_flag = 0;
    entry->m_strref = creature.GetAIType().m_ea <= 15 ? kAlreadyStandsText : -1;
    creature.m_derivedStats.m_spellImmunities.AddTail(entry);
}

constexpr int32_t kStatController = 138;

// The set-up waits while the spell book is open (a set-up may be under
// way there) and is dropped during a cut-scene. True when the effect is
// finished with.
bool OpenSpellSequence(CGameEffect& effect, CGameSprite& creature, bool sequencer)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && (game->m_nGameInputState | 0x20000) == CVasGame::kInputCutSceneAll)
        return true;
    CScreenWizSpell* book = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWizSpell : nullptr;
    if (book == nullptr || game == nullptr)
        return true;
    if (g_pTarvonPellix->GetActiveEngine() == book) {
        creature.m_bStatsChanged = 1;
        return false;
    }
    const CResRef spell = effect.m_sourceType == 1 ? effect.m_sourceRes : CResRef();
    int32_t slot = game->GetPortraitSlot(creature.m_id);
    if (!sequencer && slot == -1)
        slot = game->GetPortraitSlot(creature.m_derivedStats.GetStat(kStatController));
    if (sequencer || slot != -1)
        book->SetSelectedCharacterIndex(slot);
    const int32_t kind = sequencer ? CScreenWizSpell::kSequencerKind : (effect.m_dWFlags >> 16);
    book->StartSpellSequence(effect.m_effectAmount & 0xFF, effect.m_dWFlags & 0xFF, kind, spell);
    return true;
}

} // namespace

int32_t CGameEffectContingencyInstance::ApplyEffect(CGameSprite* target)
{
    CContingency* record = RecordOf(*this);
    record->m_condition = ConditionOf(uint32_t(m_dWFlags) & 0xFF, m_special);
    record->m_target = TargetOf(m_effectAmount);
    record->m_flags = m_special;
    if (m_param3 != 0) {
        record->m_flags |= 0x1;
        target->AddPortraitIcon(kIconContingency);
    }
    if (CVasGame* game = GameGetGame()) {
        int32_t first = 0;
        int32_t second = 0;
        game->m_ruleTables.GetContingencyCondition(m_dWFlags & 0xFFFF, first, second);
        record->m_conditionText = first;
        game->m_ruleTables.GetContingencyTarget(m_effectAmount & 0xFFFF, first, second);
        record->m_targetText = first;
    }
    target->m_derivedStats.m_contingencies.AddTail(record);
    RefuseSameSpell(*this, *target);
    return 1;
}

int32_t CGameEffectSequencerInstance::ApplyEffect(CGameSprite* target)
{
    CContingency* record = RecordOf(*this);
    record->m_flags = m_param3 != 0 ? 0x1 : 0;
    target->m_derivedStats.m_sequencers.AddTail(record);
    RefuseSameSpell(*this, *target);
    target->AddPortraitIcon(kIconSequencer);
    return 1;
}

// The release reads the sequencers of the last complete pass: the current
// block is being rebuilt while effects apply.
int32_t CGameEffectSequencerFire::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    CGameObject* originator = nullptr;
    if (game != nullptr && m_originatorId != -1 &&
        game->m_objectRegistry.GetShared(uint32_t(m_originatorId), &originator) == 0 && originator != nullptr)
        target->m_previousStats.m_sequencers.FireAtObject(target, m_res, originator);
    m_done = 1;
    return 1;
}

int32_t CGameEffectSequencerFirePoint::ApplyEffect(CGameSprite* target)
{
    target->m_previousStats.m_sequencers.FireAtPoint(target, m_res, m_target);
    m_done = 1;
    return 1;
}

int32_t CGameEffectContingencyStart::ApplyEffect(CGameSprite* target)
{
    if (OpenSpellSequence(*this, *target, false))
        m_done = 1;
    return 1;
}

int32_t CGameEffectSequencerStart::ApplyEffect(CGameSprite* target)
{
    if (OpenSpellSequence(*this, *target, true))
        m_done = 1;
    return 1;
}

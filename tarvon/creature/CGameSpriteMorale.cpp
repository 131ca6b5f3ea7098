// Three periodic checks of a creature's update: morale, fatigue and the
// portrait icons they raise.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTicksPerRestUnit = 18000;
constexpr int32_t kOpcodeFatigue = 93;
constexpr int32_t kFeedbackFatigued = 68;
constexpr uint8_t kVoiceTired = 8;
constexpr uint16_t kTimingPermanent = 1;
// Updates between two fatigue checks of one creature. The id's remainder picks the turn: id 5000
// leaves 898, so it is checked at counts 898, 2949 and so on.
constexpr int32_t kFatigueCycle = 2051;
// In these states CheckFatigue still posts its effect and changes luck, but it raises no icon or
// feedback, leaves the rest clock alone and asks for no voice.
constexpr int32_t kQuietInputStates[] = {0x182, 0x502, 0x1016E, 0x3016E};

bool IsQuietInput(int32_t input)
{
    return std::find(std::begin(kQuietInputStates), std::end(kQuietInputStates), input) !=
           std::end(kQuietInputStates);
}

// Column 0 of the fatigue row; a missing row reads the default.
int32_t FatigueLuck(const C2DATable& table, int32_t fatigue)
{
    // Rows are found by label, the fatigue in decimal digits, not by position, so the table may
    // skip values.
    const std::string label = std::to_string(fatigue);
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label.c_str())
            return std::atoi(table.GetAtPosition(0, j));
    return std::atoi(table.GetDefault());
}

} // namespace

// Returns 0 only when the morale break is not zero and morale has fallen to it or below: break 7
// gives 0 at morale 7 and 1 at morale 8. The result 1 also covers the cases that suspend the test.
int32_t CGameSprite::CheckMorale()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    // Leaves before the recovery below, so the stored morale of these creatures does not move
    // either.
    if (g_engineIdentity.engineMode == 2 && game->GetOptions()->m_bNonAlliesKeepMorale && GetAIType().m_ea >= 30)
        return 1;
    CEffectiveStats& stats = GetActiveStats();
    int32_t morale = std::clamp<int32_t>(m_baseStats.m_morale, 0, 20);
    // Each unit of recovery time makes a step toward 10 take 15 updates longer: time 4 moves
    // morale 6 to 7 at a multiple of 60. Zero or less gives rate 0, which pins morale at 10 and is
    // tested first, since the modulo would divide by zero.
    const uint32_t rate = uint32_t(std::max(0, stats.m_moraleRecoveryTime)) * 15;
    if (rate == 0 || (stats.m_stateFlags & kStateFrozen))
        morale = 10;
    else if (m_nUpdateCount % rate == 0)
        morale += morale < 10 ? 1 : morale > 10 ? -1 : 0;
    // Stored before the test below, so morale goes on recovering in dialog, though the result is
    // then 1.
    m_baseStats.m_morale = uint8_t(morale);
    if (!game->m_bGameOverStarted && m_nInDialog == 0 && !(m_curAction.m_flags & 1))
        return stats.m_moraleBreak < morale || stats.m_moraleBreak == 0 ? 1 : 0;
    return 1;
}

void CGameSprite::CheckFatigue()
{
    CVasGame* game = GameGetGame();
    // The phase first: it runs every tick, the party look-up once a cycle.
    if (game == nullptr || m_nUpdateCount % kFatigueCycle != uint32_t(m_id) % kFatigueCycle || !IsPartyMember())
        return;
    const uint32_t now = game->m_worldTime.GetCurrentTime();
    const int32_t input = game->m_nGameInputState;
    CRuleTables& rules = game->m_ruleTables;
    const CEffectiveStats& stats = GetActiveStats();
    // Whole rest units since the last rest, less the constitution's value, never below zero:
    // 100000 ticks make 5 units, and a value of 2 leaves fatigue 3.
    const int32_t fatigue = std::max<int32_t>(
        0, int32_t((now - m_nLastRestTime) / kTicksPerRestUnit) - rules.GetConFatigueValue(stats.m_constitution));
    const int32_t base = m_baseStats.m_skills[5];
    bool voice = false;
    if (fatigue > base) {
        uint8_t record[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(record, uint16_t(kOpcodeFatigue));
        const int32_t param2 = 1;
        std::memcpy(record + 0x04, &fatigue, 4);
        std::memcpy(record + 0x08, &param2, 4);
        std::memcpy(record + 0x0C, &kTimingPermanent, 2);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, -1);
        if (effect == nullptr)
            return;
        // A refused effect never reaches the message, so it is deleted here; the return also skips
        // luck, icon and voice.
        if (EffectListCovers(stats.m_effectImmunities, *effect)) {
            delete effect;
            return;
        }
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
        const int32_t luck = FatigueLuck(rules.m_tabFATIGMOD, fatigue);
        m_derivedStats.m_luck = int16_t(m_derivedStats.m_luck + luck);
        // The icon doubles as the memory that the feedback was given: while it is there, further
        // fatigue changes luck without a new message.
        if (luck != 0 && !IsQuietInput(input) && !HasPortraitIcon(kPortraitIconFatigue)) {
            AddPortraitIcon(kPortraitIconFatigue);
            DisplayFeedback(kFeedbackFatigued);
        }
        voice = fatigue >= 7 && !IsQuietInput(input);
    } else if (fatigue < base && !IsQuietInput(input)) {
        // Rested since: the clock of the last rest moves so that the computed
        // fatigue is the base fatigue again.
        m_nLastRestTime = now - uint32_t(base) * kTicksPerRestUnit;
        voice = base >= 7;
    }
    if (!voice)
        return;
    // The world screen's own gate of idle voices comes with its upkeep;
    // until then the dialog and cut-scene states alone keep the line quiet.
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world != nullptr)
        GamePostMessage(new CMessagePlaySound(kVoiceTired, 1, 1, m_id, m_id));
}

bool CGameSprite::HasPortraitIcon(int32_t icon) const
{
    return std::any_of(m_portraitIcons.begin(), m_portraitIcons.end(),
                       [icon](const CPortraitIcon& entry) { return entry.m_id == icon; });
}

// An icon already present is not added twice. The common cell with sequence icon + 65 is the
// fallback, so icon 3 would use sequence 68; a usable table entry replaces it with another cell at
// sequence 0.
void CGameSprite::AddPortraitIcon(int32_t icon)
{
    if (HasPortraitIcon(icon))
        return;
    CPortraitIcon entry;
    entry.m_id = icon;
    entry.m_cell = CResRef(kPortraitIconCell);
    entry.m_sequence = icon + 65;
    if (CVasGame* game = GameGetGame()) {
        const C2DATable& table = game->m_ruleTables.m_tabStatDesc;
        const std::string row = std::to_string(icon);
        const CString& cell = table.GetAt("CEV_FILE", row.c_str());
        if (!cell.IsEmpty() && cell != table.GetDefault() && cell != "****") {
            entry.m_cell = CResRef(cell.GetString());
            entry.m_sequence = 0;
        }
    }
    m_portraitIcons.push_back(entry);
}

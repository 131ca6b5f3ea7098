// A creature's say in whether the game may be saved (or the party rest).
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kReasonBusy = 0xF00378;
constexpr uint32_t kReasonEnemiesNear = 0xF0037D;
constexpr uint32_t kReasonPartyHelpless = 0xF0037E;
// Actions that must not be cut by a save: the dialogs and their like, as
// every machine knows them.
constexpr int16_t kUncutActions[] = {8, 137, 198, 265, 266, 267, 293, 294, 334};
constexpr int16_t kActionStartDialogLocal[] = {8, 137};
constexpr int16_t kActionEscapeArea = 108;
constexpr int16_t kActionLeaveAreaWithParty = 207;
constexpr uint8_t kEaFirstEnemy = 200;
constexpr int32_t kStatController = 138;
constexpr uint32_t kStatePanic = 0x4;
constexpr uint32_t kStateBerserk = 0x2;
constexpr uint32_t kStateHelpless = 0x80000000u;
// A creature-file flag that keeps saves away while the creature is here.
constexpr uint32_t kFileFlagNoSave = 0x80000000u;

} // namespace

bool CGameSprite::CanSaveGame(uint32_t& strref)
{
    return CanSaveGame(strref, 0);
}

bool CGameSprite::CanSaveGame(uint32_t& strref, int32_t bEnemiesCount)
{
    auto refuse = [&strref](uint32_t reason) {
        strref = reason;
        return false;
    };
    strref = uint32_t(-1);
    // A creature not present holds nothing up.
    if (!IsPresent())
        return true;
    CVasGame* game = GameGetGame();
    // An enemy that saw the party lately.
    if (bEnemiesCount && GetAIType().m_ea >= kEaFirstEnemy && m_subclassCounter != 0 && !(m_derivedState & kStateDead) &&
        !IsPartyMember())
        return refuse(kReasonEnemiesNear);
    // Nor may one that is not free to act.
    if (!IsFreeToAct())
        return refuse(kReasonBusy);
    // Nor one starting a dialog, in an action that must not be cut, or escaping
    // to a named area.
    const int16_t local = m_curAction.m_actionId;
    for (int16_t id : kActionStartDialogLocal)
        if (local == id)
            return refuse(kReasonBusy);
    for (int16_t id : kUncutActions)
        if (m_nCurrentActionId == id)
            return refuse(kReasonBusy);
    if (local == kActionEscapeArea && !m_curAction.m_name1.IsEmpty())
        return refuse(kReasonBusy);
    // A creature not leaving with the party, not marked unsaveable and
    // controlled by nobody or by a party member allows the save, unless it is a
    // party member helpless, panicking or berserk with a target.
    if (local != kActionLeaveAreaWithParty && m_nCurrentActionId != kActionLeaveAreaWithParty &&
        (m_baseStats.m_flags & kFileFlagNoSave) == 0) {
        const int32_t controller = GetActiveStats().GetStat(kStatController);
        if (controller == -1 || (game != nullptr && game->GetPortraitSlot(controller) != -1)) {
            if (IsPartyMember() && ((m_derivedState & (kStateHelpless | kStatePanic)) != 0 ||
                                    ((m_derivedState & kStateBerserk) && m_bBerserkHasTarget)))
                return refuse(kReasonPartyHelpless);
            return true;
        }
    }
    // Any other (leaving with the party, marked unsaveable, controlled by a
    // stranger) is busy.
    return refuse(kReasonBusy);
}

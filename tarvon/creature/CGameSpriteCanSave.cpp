// A creature's say in whether the game may be saved, and its portrait drawn
// for the save's portrait files.
#include "tarvon/creature/CGameSprite.h"

namespace {

constexpr uint32_t kReasonBusy = 0xF00378;
constexpr uint32_t kReasonPartyHelpless = 0xF0037E;
// Actions that must not be cut by a save (leaving the area, dialogs,
// travel and the like).
constexpr int16_t kUncutActions[] = {8, 137, 198, 265, 266, 267, 293, 294, 334};
constexpr int16_t kActionStartDialogLocal[] = {8, 137};
constexpr int16_t kActionLeaveAreaWithParty = 207;
constexpr uint32_t kStatePanic = 0x4;
constexpr uint32_t kStateHelpless = 0x80000000u;
// A creature-file flag that keeps saves away while the creature is here.
constexpr uint32_t kFileFlagNoSave = 0x80000000u;

} // namespace

bool CGameSprite::CanSaveGame(uint32_t& strref)
{
    strref = uint32_t(-1);
    if (!IsPresent())
        return true;
    const int16_t local = m_curAction.m_actionId;
    for (int16_t id : kActionStartDialogLocal)
        if (local == id) {
            strref = kReasonBusy;
            return false;
        }
    for (int16_t id : kUncutActions)
        if (m_nCurrentActionId == id) {
            strref = kReasonBusy;
            return false;
        }
    if (local == kActionLeaveAreaWithParty || m_nCurrentActionId == kActionLeaveAreaWithParty
        || (m_baseStats.m_flags & kFileFlagNoSave) != 0) {
        strref = kReasonBusy;
        return false;
    }
    if (IsPartyMember() && (m_derivedState & (kStateHelpless | kStatePanic)) != 0) {
        strref = kReasonPartyHelpless;
        return false;
    }
    return true;
}

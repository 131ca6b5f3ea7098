// Whether a merchant's store may open for the whole session at once.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"

namespace {

constexpr uint32_t kPartyApart = 0xF0036B;
constexpr uint32_t kCannotSaveCombat = 0xF0036A;
constexpr uint32_t kCannotSaveMoving = 0xF00369;
constexpr uint32_t kCannotShare = 0xF00466;
constexpr uint32_t kSaveRefusedCombat = 0xF0037D;
constexpr uint32_t kSaveRefusedMoving = 0xF00378;

} // namespace

// Reuses the save check first, then requires the living party members to stand in one area. On
// success outReason is uint32_t(-1); on refusal it holds one of the codes above.
bool CVasGame::CanOpenSharedStore(uint32_t& outReason)
{
    uint32_t saveReason = uint32_t(-1);
    if (!CanSaveGame(saveReason, false, false, true)) {
        // Two refusals of the save check have a matching code here; any other becomes
        // kCannotShare.
        outReason = saveReason == kSaveRefusedCombat   ? kCannotSaveCombat
                    : saveReason == kSaveRefusedMoving ? kCannotSaveMoving
                                                       : kCannotShare;
        return false;
    }
    const CGameArea* area = nullptr;
    for (int32_t slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot) {
        CGameSprite* member = GetPartyMember(slot);
        if (member == nullptr || !member->IsAlive())
            continue;
        // The first living member sets the area the others are compared with; empty slots and dead
        // members do not count.
        if (area == nullptr)
            area = member->m_area;
        if (member->m_area != area) {
            outReason = kPartyApart;
            return false;
        }
    }
    outReason = uint32_t(-1);
    return true;
}

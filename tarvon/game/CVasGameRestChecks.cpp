// Whether the party may rest here, or enter a store: together, in one area
// that allows it, and nothing in the game or on a member that forbids it.
#include "tarvon/game/CVasGame.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CSessionSettings.h"

#include <strings.h>

namespace {

// Decides whether the party may rest or enter a store, returning 1 or 0 with a reason code in the
// caller's variable. Both checks walk the party slots and then the familiars to learn whether the
// living are together, and then ask CanSaveGame in its rest mode. A refusal from there outranks
// being apart, and its code is translated into a rest or store one. Resting also looks at
// permission, area type and effects on the members, which the store check does not.
constexpr uint32_t kCannotRestHere = 0xF00372;
constexpr uint32_t kRestNoDungeon = 0xF00373;
constexpr uint32_t kRestOutdoorsOnly = 0xF00374;
constexpr uint32_t kRestEnemiesNear = 0xF00375;
constexpr uint32_t kRestPartyHelpless = 0xF00376;
constexpr uint32_t kRestNotTogether = 0xF00377;
constexpr uint32_t kRestAllowed = 0xF0039F;
constexpr uint32_t kRestNoPermission = 0xF00492;
constexpr uint32_t kAreaEnemiesNear = 0xF0037D;
constexpr uint32_t kAreaPartyHelpless = 0xF0037E;
constexpr uint32_t kStoreEnemiesNear = 0xF0036A;
constexpr uint32_t kStoreBusy = 0xF00369;
constexpr uint32_t kStoreRefused = 0xF00466;
constexpr uint32_t kStoreNotTogether = 0xF0036B;
constexpr uint32_t kSaveBusy = 0xF00378;
constexpr int32_t kOpcodeCannotSaveOrRest = 338;
constexpr int kPermissionRest = 6;
// Area types where the party may rest anywhere: outdoor, dungeon, and the
// flag that allows it.
constexpr uint16_t kRestAreaTypes = 0x01 | 0x20 | 0x80;
// Together: dx² + (4/3 dy)² within 512², in the unsigned arithmetic of the
// rule (16 dy² x 954437177 / 2^33 is 16/9 dy²).
constexpr uint32_t kGatherLimit = 262144;

// The reach is an ellipse, 512 across but 384 down: dx 0, dy 384 gives 16 * 147456 / 9 = 262144,
// just inside, while dy 385 gives 263511 and fails. Negative differences wrap as unsigned but
// still square correctly.
bool WithinGatherDistance(const CPoint& a, const CPoint& b)
{
    const uint32_t dx = uint32_t(a.x - b.x), dy = uint32_t(a.y - b.y);
    const uint32_t dy2 = 16u * (dy * dy);
    // The multiplier needs a 64-bit product; in 32 bits the high part that the shift keeps would
    // be lost.
    const uint32_t scaled = uint32_t((uint64_t(dy2) * 954437177u) >> 33);
    return dx * dx + scaled <= kGatherLimit;
}

} // namespace

int32_t CVasGame::IsPartyGathered(uint32_t& reason, int32_t inn)
{
    reason = kCannotRestHere;
    CString areaName;
    bool allowRest = true, found = false, gathered = true;
    CPoint reference;
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameSprite* member = m_characterPortraits[i] == -1 ? nullptr : ResolveCreature(m_characterPortraits[i], true);
        if (!member) {
            // An unresolved slot ends the check at once if no living member has been placed yet;
            // later on it only counts as not gathered, so CanSaveGame can still supply a stronger
            // reason.
            if (!found)
                return 0;
            gathered = false;
            break;
        }
        if (!member->IsAlive() || !member->m_area)
            continue;
        // Once false this stays false: a single living member in an area with none of the three
        // flags rules out resting, except at an inn.
        if (allowRest)
            allowRest = (member->m_area->GetAreaTypeFlags() & kRestAreaTypes) != 0;
        const CString name = member->m_area->m_resourceName.GetResRefStr();
        if (!found) {
            found = true;
            areaName = name;
            // Later members are measured from this first living one, not from each other.
            reference = member->m_position;
        } else if (strcasecmp(name.GetString(), areaName.GetString()) != 0
                   || !WithinGatherDistance(member->m_position, reference)) {
            gathered = false;
            break;
        }
    }
    for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;) {
        // The list's pointer-sized entries hold creature ids, not addresses, hence the cast back
        // to an integer.
        CGameSprite* familiar = ResolveCreature(int32_t(reinterpret_cast<intptr_t>(m_lstFamiliars.GetNext(at))), true);
        if (!familiar) {
            gathered = false;
            continue;
        }
        if (!familiar->m_area || !familiar->IsAlive())
            continue;
        if (allowRest)
            allowRest = (familiar->m_area->GetAreaTypeFlags() & kRestAreaTypes) != 0;
        const CString name = familiar->m_area->m_resourceName.GetResRefStr();
        // With all members dead, a living familiar can still set the area. Familiars need only
        // share it by name; their distance is not measured.
        if (!found) {
            found = true;
            areaName = name;
        } else if (strcasecmp(name.GetString(), areaName.GetString()) != 0) {
            gathered = false;
        }
    }
    if (!found) {
        reason = kCannotRestHere;
        return 0;
    }
    int32_t result = 0;
    // An inn skips the dialog countdown here and the area type below, but not the gathering or the
    // permission.
    if (CanSaveGame(reason, true, inn != 0, true)) {
        if (!gathered)
            reason = kRestNotTogether;
        else if (!GetPlayerPermission(m_localPermissions, kPermissionRest))
            reason = kRestNoPermission;
        else if (inn || allowRest)
            reason = kRestAllowed, result = 1;
        else
            reason = kRestOutdoorsOnly;
    } else {
        // Codes without a rest counterpart become the general refusal, so a dialog's 0xF00380 ends
        // as kCannotRestHere.
        reason = reason == kAreaEnemiesNear     ? kRestEnemiesNear
            : reason == kAreaPartyHelpless      ? kRestPartyHelpless
            : reason == kRestNoDungeon          ? kRestNoDungeon
                                                : kCannotRestHere;
    }
    // Effects that forbid resting (kind 0) or saving and resting (kind 2).
    for (int32_t kind : {0, 2})
        for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
            // CanSaveGame skips effects when asked for rest, so they are searched here. This runs
            // even after a refusal, and a match replaces the reason already chosen. Kind 0 is
            // tried on the whole party before kind 2.
            CGameSprite* member =
                m_characterPortraits[i] == -1 ? nullptr : ResolveCreature(m_characterPortraits[i], true);
            if (!member)
                continue;
            CGameEffect* effect = member->m_timedEffectList.FindEffect(kOpcodeCannotSaveOrRest, kind);
            if (!effect)
                effect = member->m_equipedEffectList.FindEffect(kOpcodeCannotSaveOrRest, kind);
            if (effect) {
                // The effect's amount is its own reason code, with -1 meaning it brings none.
                reason = effect->m_effectAmount == -1 ? kCannotRestHere : uint32_t(effect->m_effectAmount);
                return 0;
            }
        }
    return result;
}

int32_t CVasGame::CanEnterStore(uint32_t& reason)
{
    bool together = true;
    CGameArea* area = nullptr;
    // Areas are compared by pointer here, and distance plays no part. The dead are skipped before
    // their area is looked at.
    auto sameArea = [&area, &together](CGameSprite* creature, bool needsArea) {
        if (!creature) {
            together = false;
            return;
        }
        if (!creature->IsAlive())
            return;
        if (!creature->m_area) {
            // A living member without an area is tolerated, a familiar without one is not.
            together = together && !needsArea;
            return;
        }
        if (!area)
            area = creature->m_area;
        else if (creature->m_area != area)
            together = false;
    };
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
        sameArea(m_characterPortraits[i] == -1 ? nullptr : ResolveCreature(m_characterPortraits[i], true), false);
    for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;)
        sameArea(ResolveCreature(int32_t(reinterpret_cast<intptr_t>(m_lstFamiliars.GetNext(at))), true), true);
    // On success the reason is left at the uint32_t(-1) that CanSaveGame writes.
    if (CanSaveGame(reason, true, true, true)) {
        if (together)
            return 1;
        reason = kStoreNotTogether;
        return 0;
    }
    reason = reason == kAreaEnemiesNear ? kStoreEnemiesNear : reason == kSaveBusy ? kStoreBusy : kStoreRefused;
    return 0;
}

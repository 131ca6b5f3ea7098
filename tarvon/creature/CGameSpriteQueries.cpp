// The small questions the rest of the game asks a creature: may the player
// command it, how far it sees and hears, its kit, and a few small
// operations (its voice playing a named sound, its sight range, its
// resource name, the damage of an item ability).

#include "tarvon/creature/CGameSprite.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/objects/VisualRangeSetting.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"

#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <cstdint>

namespace {

// Answers questions about a creature from its flags, statistics, kit table and settings, and
// carries out a few small operations on its sight, sounds and name. Most queries change nothing,
// but SetVisualRangeFactor must keep the area's visibility in step, and PlaySoundResRef both plays
// locally and posts a message. The last part converts path nodes to search map cells and back, so
// that GetPathBackOffPoint can walk along a path, shorten it in place and return a point in area
// coordinates.
constexpr uint8_t kQueryLastPartySideEA = 30;
constexpr uint8_t kEaFamiliar = 5;
constexpr uint8_t kEaControlled = 7;
constexpr uint32_t kStatePanicLike = 0x80 | 0x40 | 0x20 | 0x8 | 0x4;
constexpr uint32_t kStateBerserk = 0x2;
constexpr uint32_t kStateCharmedHere = 0x2000;
constexpr uint32_t kQueryStateNotControllable = 0x80000000u | 0x100000u;
constexpr int32_t kStatSeeInvisible = 81;
constexpr int32_t kStatTimeStopImmunity = 197;
constexpr int kKitColumn = 6;
constexpr int kKitTableColumn = 8;
constexpr int kBackpackFirst = 18;
constexpr int kBackpackSlots = 16;
constexpr int kEffectChannel = 14;
constexpr int32_t kOpcodeDamage = 12;
constexpr int32_t kOpcodeSpellImmunityA = 318;
constexpr int32_t kOpcodeSpellImmunityB = 324;
constexpr int kMachineStateSlots = 6;

// A kit with the list bit set is a row number: the bit is removed and the rest, high half
// included, selects the row whose cell holds the value as hexadecimal text. A kit without the bit,
// row 0, or no running game returns the kit unchanged.
int32_t KitFromTable(uint32_t kit, int column, bool clearBit)
{
    const uint32_t high = kit >> 16;
    const uint32_t low = kit & 0xFFFF;
    const uint32_t row = high << 16 | (low & ~uint32_t(CRuleTables::kKitListBit));
    CVasGame* game = GameGetGame();
    if ((low & CRuleTables::kKitListBit) == 0 || row == 0 || game == nullptr)
        return int32_t(kit);
    const CString& cell = game->m_ruleTables.m_tabKitList.GetAtPosition(column, int(row));
    uint32_t value = uint32_t(std::strtoul(cell.GetString(), nullptr, 16));
    if (clearBit)
        value &= ~uint32_t(CRuleTables::kKitListBit);
    return int32_t(value);
}

} // namespace

int32_t CGameSprite::IsControllable(int32_t flag) const
{
    if (!m_bActive || !m_bActiveAI)
        return 0;
    // A nonzero flag skips the ownership test only; every other condition still applies.
    if (flag == 0 && GameInSession() && uint32_t(m_controllerPlayer) != GameLocalPlayerId())
        return 0;
    const uint32_t state = m_derivedState;
    const uint8_t ea = GetAIType().m_ea;
    // Two states block control only in part: berserk needs a target as well, and charm leaves
    // creatures with allegiance 5 or 7 controllable.
    if ((state & kStateDead) || m_nForcedPauseTimer > 0 || ea > kQueryLastPartySideEA || m_bInPanic ||
        (state & kStatePanicLike) || (state & kStateSleeping) || ((state & kStateBerserk) && m_bBerserkHasTarget) ||
        ((state & kStateCharmedHere) && ea != kEaFamiliar && ea != kEaControlled) || (state & kQueryStateNotControllable))
        return 0;
    CVasGame* game = GameGetGame();
    // While time is stopped, only its caster and creatures with the immunity statistic can be
    // commanded.
    if (game != nullptr && game->m_bTimeStop)
        return game->m_nTimeStopCaster == m_id || GetActiveStats().GetStat(kStatTimeStopImmunity) != 0 ? 1 : 0;
    return 1;
}

int32_t CGameSprite::GetKit() const
{
    return KitFromTable(m_baseKit, kKitColumn, false);
}

int32_t CGameSprite::GetKitTableValue() const
{
    return KitFromTable(m_baseKit, kKitTableColumn, true);
}

int32_t CGameSprite::GetVisibleDistance() const
{
    return int32_t(m_nVisualRangeFactor) * 32;
}

int16_t CGameSprite::GetVisualRange() const
{
    return int16_t(VisualRangeSetting() * int32_t(m_nVisualRangeFactor));
}

int16_t CGameSprite::GetAudibleRange() const
{
    // Without the setting each step of the factor counts 48, so a factor of 14 gives 672.
    return int16_t(GetPrivateProfileInt("Game Options", "Audible Range", 48) * int32_t(m_nVisualRangeFactor));
}

int32_t CGameSprite::CanSeeInvisible() const
{
    CVasGame* game = GameGetGame();
    // During a cut scene every creature passes, whatever its statistic says.
    return GetActiveStats().GetStat(kStatSeeInvisible) != 0 ||
                   (game != nullptr && game->m_nGameInputState == CVasGame::kInputCutScene)
               ? 1
               : 0;
}

bool CGameSprite::IsSelectable() const
{
    // A negative coordinate counts as not placed in the area.
    if (m_area == nullptr || m_position.x < 0 || m_position.y < 0)
        return false;
    // A sleeper lies in the back list and may still be picked.
    return !(GetListType() != DRAW_LIST_FRONT && !(m_derivedState & kStateSleeping));
}

uint8_t CGameSprite::SetVisualRangeFactor(uint8_t factor)
{
    const uint8_t old = m_nVisualRangeFactor;
    if (IsPartyMember() && m_area != nullptr) {
        // The viewer has to be removed with the old factor, the one it was counted with, before
        // the new one is stored and added. For other creatures the factor is merely stored.
        m_area->m_visibility.RemoveViewer(m_position, m_id, m_visibleTerrainTable, old, m_nViewerData, 0);
        m_nVisualRangeFactor = factor;
        m_area->m_visibility.AddViewer(m_position, m_id, m_visibleTerrainTable, factor);
    } else {
        m_nVisualRangeFactor = factor;
    }
    return old;
}

void CGameSprite::PlaySoundResRef(const CResRef& name, int32_t bAsVoice)
{
    auto* message = new CMessagePlaySoundRef(name, 0, m_id, m_id);
    if (bAsVoice) {
        CSound& voice = Sounds().m_voice;
        // A voice already playing this very sound is not restarted, though the message still goes
        // out with the voice channel filled in.
        if (!(voice.IsSoundPlaying(0) && voice.GetResRef() == name)) {
            voice.Stop();
            voice.SetResRef(name);
            voice.SetChannel(GetVoiceChannel(), m_area);
            message->m_channel = uint8_t(GetVoiceChannel());
            voice.Play(0);
        } else {
            message->m_channel = uint8_t(GetVoiceChannel());
        }
    } else {
        message->m_channel = uint8_t(kEffectChannel);
        if (m_area != nullptr) {
            CSound sound;
            // The sound object is local and ends with this block, so a sound that does not loop is
            // marked fire-and-forget before it starts. Without an area nothing plays here, but the
            // message is still posted.
            if (sound.SetResRef(name)) {
                if (!sound.GetLooping())
                    sound.SetFireForget(1);
                sound.SetChannel(kEffectChannel, m_area);
                sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
            }
        }
    }
    GamePostMessage(message);
}

void CGameSprite::CountBackpackItems(int32_t& used, int32_t& slots) const
{
    used = 0;
    for (int slot = kBackpackFirst; slot < kBackpackFirst + kBackpackSlots; ++slot)
        used += m_items[slot] != nullptr ? 1 : 0;
    slots = kBackpackSlots;
}

void CGameSprite::SetResRef(const CResRef& name)
{
    m_resRef = name;
    const CString text = name.GetResRefStr();
    // An empty name or one starting with '*' is stored, but the previous first letter stays.
    if (!text.IsEmpty() && text[0] != '*')
        m_resRefFirstLetter = text[0];
}

// The first deciding effect ends the search: damage answers true, while opcode 318 or 324 ahead of
// it answers false. The damage amount is added to the total the caller passes in, whereas dice and
// size are overwritten; on false all three stay untouched.
bool CGameSprite::GetAbilityDamageEffect(CItem* item, int32_t ability, int32_t features, int32_t& total,
                                         int32_t& dice, int32_t& size)
{
    if (item == nullptr)
        return false;
    for (int32_t n = 0; n < features; ++n) {
        CGameEffect* effect = item->GetAbilityEffect(ability, n, this);
        if (effect == nullptr)
            continue;
        const int32_t opcode = effect->m_effectId;
        bool answer = false;
        bool decided = false;
        if (opcode == kOpcodeDamage) {
            // Summed in 64 bits and clamped, so an extreme amount cannot overflow the total.
            total = int32_t(std::clamp<int64_t>(int64_t(total) + effect->m_effectAmount, INT32_MIN, INT32_MAX));
            dice = effect->m_numDice;
            size = effect->m_diceSize;
            answer = decided = true;
        } else if (opcode == kOpcodeSpellImmunityA || opcode == kOpcodeSpellImmunityB) {
            decided = true;
        }
        // The effect belongs to this loop and is freed on every path, which is why the answer is
        // held in variables until after the delete.
        delete effect;
        if (decided)
            return answer;
    }
    return false;
}

int32_t IsControllerOutOfDialog(const int32_t* machineStates, int32_t creatureId)
{
    // Outside a session only the first entry is read. In a session the array needs six entries,
    // and an unknown creature or a player without a slot gives 0, the same answer as being in a
    // dialog.
    int32_t state = machineStates[0];
    if (GameInSession()) {
        CVasGame* game = GameGetGame();
        CNetwork* network = GameGetNetwork();
        CGameObject* object = nullptr;
        if (game == nullptr || network == nullptr ||
            game->m_objectRegistry.GetShared(uint32_t(creatureId), &object) != CGameObjectRegistry::kSuccess ||
            object == nullptr)
            return 0;
        const int slot = network->FindPlayerSlot(uint32_t(object->m_controllerPlayer), false);
        if (slot < 0 || slot >= kMachineStateSlots)
            return 0;
        state = machineStates[slot];
    }
    return state == CVasGame::kMachineStateLeadsDialog || state == CVasGame::kMachineStateFollowsDialog ? 0 : 1;
}

namespace {

constexpr int32_t kSearchMapWidth = 320;
constexpr int32_t kSearchMapHeight = 320;
// The lowest path index a back-off may reach.
constexpr int16_t kBackOffFirstIndex = 3;

// Node numbers count rows from the bottom of the map while cells count from the top: node 325 is
// column 5 of the second row from the bottom, cell (5, 318).
CPoint PathCell(int32_t node)
{
    return CPoint(node % kSearchMapWidth, kSearchMapHeight - 1 - node / kSearchMapWidth);
}

// The inverse of PathCell: (5, 318) gives 5 - 101760 + 102080 = 325. A back-off relies on this to
// write a moved node into the path.
int32_t PathNode(const CPoint& cell)
{
    return cell.x - kSearchMapWidth * cell.y + kSearchMapWidth * (kSearchMapHeight - 1);
}

int32_t CellDistance(const CPoint& a, const CPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Rounded to whole cells, so a diagonal step counts 1, and the same cell twice counts 0.
    return int32_t(std::lround(std::sqrt(dx * dx + dy * dy)));
}

} // namespace

// Walks towards lower indices for three cells per unit of distance. With distance 2, index 5 and
// nodes 5, 4 and 3 at (10,10), (14,10) and (20,10), it covers 4 cells to node 4 and 2 more to
// (16,10). Node 4 is rewritten to that cell, index becomes 4 and the result is (256,120). The
// index must lie below the path's node count.
CPoint CGameSprite::GetPathBackOffPoint(int32_t* path, int16_t& index, int32_t distance, int32_t& reached)
{
    reached = 0;
    if (path == nullptr || index < 0)
        return m_position;
    const int32_t wanted = distance * 3;
    CPoint at = PathCell(path[index]);
    int32_t walked = 0;
    while (walked < wanted) {
        if (index - 1 < kBackOffFirstIndex) {
            // The path ends first: go on along its last segment.
            reached = 1;
            // The direction comes from the node just passed. When index is the last node there is
            // none, the segment is 0 and the point stays where it is.
            const CPoint from = index + 1 < m_nPathNodes ? PathCell(path[index + 1]) : at;
            const int32_t segment = CellDistance(from, at);
            if (segment > 0) {
                const int32_t rest = wanted - walked;
                // Multiplied before dividing, since the integer quotient alone would lose the
                // fraction. From (17,10) to (20,10) with 6 cells left, x becomes 20 + 3 * 6 / 3 =
                // 26.
                at = CPoint(at.x + (at.x - from.x) * rest / segment, at.y + (at.y - from.y) * rest / segment);
            }
            break;
        }
        const CPoint next = PathCell(path[index - 1]);
        const int32_t segment = CellDistance(at, next);
        // A segment that ends exactly at the wanted length is walked whole, so index steps onto
        // its node and no node is rewritten. Repeated nodes have length 0 and are stepped over,
        // which also keeps the division below from dividing by zero.
        if (segment > 0 && walked + segment > wanted) {
            // Between two nodes: the node at the index moves there.
            const int32_t part = wanted - walked;
            at = CPoint(at.x + (next.x - at.x) * part / segment, at.y + (next.y - at.y) * part / segment);
            path[index] = PathNode(at);
            break;
        }
        walked += segment;
        at = next;
        --index;
    }
    // A search cell is 16 by 12 units, so the result is the cell's upper left corner.
    return CPoint(at.x * 16, at.y * 12);
}

void CGameSprite::FreePathRequests()
{
    CancelPathSearch();
    ClearLeaderPaths();
}

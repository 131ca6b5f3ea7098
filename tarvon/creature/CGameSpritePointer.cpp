/*
 * Decides what the pointer shows while it rests on a creature: the cursor's number, whether it is
 * greyed, and the tooltip. SetCursor chooses by the state of the button array and then by the
 * game's action mode. In mode 0 a hover that lasts as long as GetTooltipDelay asks also calls
 * UpdateHealthTooltip. That gives exact hit points for a party member this player may read, and
 * otherwise the name with at most a word for its health.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/ui/CGameCursor.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr int32_t kStatMaxHitPoints = 1;
constexpr int32_t kStatMinHitPoints = 83;
constexpr int kSpellStateHideHitPoints = 35;
constexpr uint32_t kFlagLongNameTooltip = 0x1;
constexpr uint32_t kFlagHideHitPoints = 0x1000;
constexpr uint32_t kBaseStateSecondDeadWord = 0x80;
constexpr int32_t kTooltipsNever = 99;
constexpr uint32_t kNoName = 0xFFFFFFFF;
constexpr int kTalkButton = 5;

// The lists hold ids cast to pointers, not objects, so the id is cast the same way to serve as the
// search key.
bool Listed(const CPtrList& list, int32_t id)
{
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

// Whether the selection's leader still has its talk button.
bool LeaderMayTalk(CVasGame& game)
{
    // The count is tested first so that an empty group is not asked for its leader, and the type
    // test has to pass before the cast below is valid.
    CGameObject* object = nullptr;
    if (game.m_group.GetCount() == 0 ||
        game.m_objectRegistry.GetShared(uint32_t(game.m_group.GetGroupLeader()), &object) !=
            CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return false;
    return static_cast<const CGameSprite*>(object)->MayUseActionButton(kTalkButton);
}

} // namespace

// Values from 0 to 99 and INT_MAX are returned unchanged; anything else counts as a bad setting
// and gives 60, so 30 stays 30 while 120 and -1 become 60. Callers treat 99 as tooltips switched
// off.
int32_t CGameSprite::GetTooltipDelay()
{
    CVasGame* game = GameGetGame();
    const int32_t value = game ? game->m_options.m_toolTips : 15;
    if ((value > kTooltipsNever || value < 0) && value != INT_MAX)
        return 60;
    return value;
}

// Turns hit points into the string reference of a health word. 30 of 40 is 75 percent and gives
// 0xF0001B. 1 of 200 rounds down to 0 percent but still gets 0xF00017, because the last step asks
// for at least one hit point and not for a percentage.
int32_t CGameSprite::HealthWord(int32_t current, int32_t maximum, uint32_t baseState)
{
    // A maximum of 0 would divide by zero, so at least 1 is used.
    const int32_t percent = current * 100 / std::max(1, maximum);
    if (current == maximum)
        return 0xF0001D;
    if (percent >= 76)
        return 0xF00019;
    if (percent >= 51)
        return 0xF0001B;
    if (percent >= 26)
        return 0xF00018;
    if (current >= 1)
        return 0xF00017;
    return (baseState & kBaseStateSecondDeadWord) ? 0xF0001C : 0xF0001A;
}

bool CGameSprite::IsHealthHidden() const
{
    return (m_baseStats.m_flags & kFlagHideHitPoints) || GetActiveStats().HasSpellState(kSpellStateHideHitPoints);
}

void CGameSprite::UpdateHealthTooltip()
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (!game || !cursor)
        return;
    // Another player's creature shows its hit points only to the host or to
    // a player allowed to see character sheets or to lead, and never in
    // arena mode.
    const bool allowed = GameIsHost() || GetPlayerPermission(game->m_localPermissions, PERMISSION_CHARACTER_INFO) ||
                         GetPlayerPermission(game->m_localPermissions, PERMISSION_LEADER);
    const bool mayShow = CVasGame::IsControlledHere(this) || (allowed && !game->m_bDeathmatch);
    const bool hidden = IsHealthHidden();
    const int32_t maximum = GetActiveStats().GetStat(kStatMaxHitPoints);
    char text[96];
    if (mayShow && !hidden && game->GetPortraitSlot(m_id) != -1) {
        if (m_baseStats.m_name == kNoName) {
            // Without a string reference the name has to travel inside the text, and -1 takes the
            // place of the reference. In the other branch the reference is passed by itself and
            // the text holds just the numbers.
            std::snprintf(text, sizeof(text), "%s\n%d/%d", m_sName.GetString(), int(m_nHitPoints), int(maximum));
            cursor->SetToolTipText(-1, CString(text));
        } else {
            // Hit points under the creature's minimum show as that minimum: 3 with a minimum of 5
            // reads 5.
            const int32_t shown = std::max<int32_t>(m_nHitPoints, GetActiveStats().GetStat(kStatMinHitPoints));
            std::snprintf(text, sizeof(text), "%d/%d", int(shown), int(maximum));
            cursor->SetToolTipText(int32_t(m_baseStats.m_name), CString(text));
        }
        return;
    }
    const uint8_t ea = GetAIType().m_ea;
    int32_t word = -1;
    // Values from 31 to 199 get no health word, so their tooltip is the name alone.
    if (!hidden && (ea > 199 || ea < 31))
        word = HealthWord(m_nHitPoints, maximum, m_baseStats.m_generalState);
    const uint32_t name = (m_baseStats.m_flags & kFlagLongNameTooltip) ? m_baseStats.m_name : m_baseStats.m_apparentName;
    CString wordText;
    if (word != -1 && g_pTarvonPellix) {
        CStringTableEntry entry;
        // If the string cannot be fetched the word stays empty, and the tooltip falls back to the
        // name.
        if (g_pTarvonPellix->m_stringTable.Fetch(uint32_t(word), entry))
            wordText = entry.m_text;
    }
    if (name == kNoName)
        cursor->SetToolTipText(-1, wordText.IsEmpty() ? m_sName : m_sName + "\n" + wordText);
    else
        cursor->SetToolTipText(int32_t(name), wordText);
}

void CGameSprite::SetCursor(int32_t hoverTime)
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (!game || !cursor)
        return;
    // Such a creature gets the treatment of a plain game object, with none of the choices below.
    if (m_subclassCounter <= 0) {
        CGameObject::SetCursor(hoverTime);
        return;
    }
    const int32_t delay = GetTooltipDelay();
    if (game->m_cButtonArray.m_nState == 0) {
        if (game->m_nActionMode == 0 && delay != kTooltipsNever && hoverTime >= delay)
            UpdateHealthTooltip();
        else
            cursor->SetCursor(0, false, -1);
        return;
    }
    switch (game->m_nActionMode) {
    case 0: {
        // The test for a hover time of 0 keeps a delay of 0 from opening the tooltip at once. The
        // cursor is still chosen below, whether or not the tooltip was set.
        if (delay != kTooltipsNever && hoverTime != 0 && hoverTime >= delay)
            UpdateHealthTooltip();
        if (game->m_group.GetCount() == 0) {
            cursor->SetCursor(0, false, -1);
            break;
        }
        const uint8_t ea = GetAIType().m_ea;
        // Party members, listed global creatures and familiars count as own, and so does a
        // creature with a controller as long as its m_ea is below 16.
        const bool own = game->GetPortraitSlot(m_id) != -1 || Listed(game->m_lstGlobalCreatures, m_id) ||
                         Listed(game->m_lstFamiliars, m_id) ||
                         (GetActiveStats().GetStat(CGameSprite::kStatController) != -1 && ea < 16);
        const bool here = CVasGame::IsControlledHere(this);
        // The order matters. An own creature run by another player gets 46, but in arena mode it
        // falls through and is judged like a stranger, so it can get 12.
        if (own && here)
            cursor->SetCursor(0, false, -1);
        else if (own && !game->m_bDeathmatch)
            cursor->SetCursor(46, false, -1);
        else if (ea >= 200 || ea == 28)
            cursor->SetCursor(12, false, -1);
        else if (game->m_group.IsLeaderPartyMember() && LeaderMayTalk(*game))
            cursor->SetCursor(18, false, -1);
        else
            cursor->SetCursor(0, false, -1);
        break;
    }
    case 1:
        // 255 means that no cursor number was set, and 20 stands in for it.
        cursor->SetCursor(game->m_nCursorNumber == 255 ? 20 : game->m_nCursorNumber, false, game->m_nCursorArgument);
        break;
    case 2: {
        const uint8_t number = game->m_nCursorNumber;
        // Used to grey cursor 12 when the sole selected creature is the one under the pointer, as
        // it would be its own target.
        const bool onlySelected = m_bSelected && game->m_group.GetCount() == 1;
        if (number == 12) {
            cursor->SetCursor(12, false, -1);
            if (onlySelected)
                cursor->SetGreyed(true);
        } else if (number == 18) {
            cursor->SetCursor(18, false, -1);
            if (!game->m_group.IsLeaderPartyMember())
                cursor->SetGreyed(true);
        } else if (number == 36 || number == 40) {
            // Both numbers show cursor 40, greyed over any selected creature even if others are
            // selected too.
            cursor->SetCursor(40, false, -1);
            if (m_bSelected)
                cursor->SetGreyed(true);
        } else {
            cursor->SetCursor(number == 255 ? 20 : number, false, game->m_nCursorArgument);
        }
        break;
    }
    case 3:
        cursor->SetCursor(16, false, -1);
        break;
    default:
        break;
    }
}

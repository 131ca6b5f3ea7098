// The action bar's states, buttons, tooltips and clicks.

#include "tarvon/ui/CVasButtonArray.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSound.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CVasToolTip.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Turns a layout state into twelve function ids, the ids into buttons and tooltips, and clicks
// into target modes, modal states or selections on the group leader's creature. SetState is the
// hub: it frees and rebuilds the entry list, writes m_functions, stores the new state and then
// recomputes the buttons through UpdateButtons. Clicks look up the slot's id in m_functions and
// either change a mode and recompute, or open a list or choice state. Such a state goes back
// through RestoreState, which relies on the m_nReturnState that SetState recorded. m_nEditedSlot
// has to be set before entering a state that edits a slot, since the list and the later pick both
// read it.
constexpr int kSlots = CVasButtonArray::kButtonCount;
constexpr int32_t E = CVasButtonArray::kFunctionEmpty;
constexpr uint16_t kNoKey = CVasToolTip::kNoKey;
constexpr uint32_t kNoString = 0xFFFFFFFFu;

// Function ids of the buttons with a fixed look.
enum : int32_t {
    kSong = 2,
    kCastSpell = 3,
    kThieving = 4,
    kTargetTalk = 5,
    kAttack = 7,
    kTargetGuard = 8,
    kSpecialAbilities = 10,
    kStealth = 11,
    kTargetSpecial = 12,
    kTurnUndead = 13,
    kUseItem = 14,
    kStop = 15,
    // The quick ids form one ordered run: 16-20 formations, 21-23 items, 24-26 spells, 27-30
    // weapons. The code tells the kinds apart with comparisons such as f < kFirstQuickSpell, so
    // the order and the absence of gaps matter.
    kFirstQuickFormation = 16,
    kLastQuickFormation = 20,
    kFirstQuickItem = 21,
    kFirstQuickSpell = 24,
    kFirstQuickWeapon = 27,
    kLastQuickWeapon = 30,
    kLastEntry = 42,
    kFirstHalf = 67,
    kSecondHalf = 69,
};

// The click dispatch in OnLButtonPressed tests the same four ids by hand, so a new modal function
// has to be added in both places and in ModalStateOf.
bool IsModalFunction(int32_t f)
{
    return f == kSong || f == kThieving || f == kStealth || f == kTurnUndead;
}

// The modal state a button stands for: the song is 1 for class 5, else 5.
uint8_t ModalStateOf(int32_t f, const CGameSprite& creature)
{
    switch (f) {
    case kSong:
        return creature.GetAIType().GetClass() == 5 ? 1 : 5;
    case kThieving:
        return 2;
    case kStealth:
        return 3;
    // Turn undead ends up here. So would a function that is not modal, so callers check the
    // function first.
    default:
        return 4;
    }
}

// Gives null without a game. A non-null result therefore proves that m_pGame is set, which the
// click handlers use when they dereference it without another test.
CGameSprite* GroupLeaderCreature(CVasGame* game)
{
    return game != nullptr ? game->ResolveCreature(game->m_group.GetGroupLeader()) : nullptr;
}

// What the modal buttons start: the creature's modal step and hiding.
constexpr int16_t kActionModalStep = 83;
constexpr int16_t kActionHide = 18;
constexpr int32_t kOpcodeForceVisible = 136;

// How one fixed function is drawn. Equal normal and active frames mean the button looks the same
// in both conditions; kNoString and kNoKey leave the tooltip without that part.
struct StandardLook {
    int32_t function;
    int32_t frameNormal, frameActive;
    uint32_t tooltip;
    uint16_t key;
};

// The buttons drawn with frames of the action cell.
constexpr StandardLook kStandard[] = {
    {0, 64, 64, kNoString, kNoKey},          {43, 64, 64, kNoString, kNoKey},
    {1, 66, 66, kNoString, kNoKey},          {44, 66, 66, kNoString, kNoKey},
    {kSong, 22, 24, 0xF000D2, 11},           {kCastSpell, 12, 52, 0xF000D3, 12},
    {kThieving, 34, 36, 0xF000D4, 17},       {kTargetTalk, 4, 6, 0xF000D5, 14},
    {kAttack, 0, 2, 0xF000D6, kNoKey},       {kTargetGuard, 14, 16, 0xF000D1, 19},
    {9, 40, 40, 0xF000DF, kNoKey},           {kSpecialAbilities, 38, 54, 0xF000D9, kNoKey},
    {kStealth, 30, 32, 0xF000E0, 16},        {kTargetSpecial, 26, 28, 0xF000E2, 15},
    {kTurnUndead, 8, 10, 0xF000E3, 10},      {kUseItem, 18, 56, 0xF000E4, 13},
    {kStop, 58, 58, 0xF000E1, 18},           {kFirstHalf, 68, 68, 0xF000D8, kNoKey},
    {kSecondHalf, 70, 70, 0xF000D7, kNoKey},
};
// The song button of state 21.
constexpr StandardLook kDanceLook = {kSong, 72, 74, 0xF000DE, 11};
constexpr int kDanceState = 21;

// One row of functions, slot 0 first, shared by up to four states.
struct Layout {
    int states[4];
    int32_t functions[kSlots];
};

// The class layouts, the group and the other-class layout (state 0 ends a list).
constexpr Layout kLayouts[] = {
    {{1, 7, 11, 16}, {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}},
    {{2, 0, 0, 0}, {5, 27, 28, 29, 30, 7, E, 14, 21, 22, 23, 10}},
    {{3, 8, 14, 17}, {5, 27, 28, 13, 24, 25, 3, 14, 21, 22, 23, 10}},
    {{4, 9, 0, 0}, {5, 27, 28, 4, 12, 11, E, 14, 21, 22, 23, 10}},
    {{10, 13, 0, 0}, {5, 27, 28, 4, 12, 11, 3, 14, 21, 22, 23, 10}},
    {{5, 0, 0, 0}, {5, 27, 28, 2, 12, 24, 3, 14, 21, 22, 23, 10}},
    {{6, 0, 0, 0}, {5, 27, 28, 29, 7, 13, 3, 14, 21, 22, 23, 10}},
    {{12, 0, 0, 0}, {5, 27, 28, 29, 7, 11, 3, 14, 21, 22, 23, 10}},
    {{15, 0, 0, 0}, {5, 27, 28, 4, 13, 11, 3, 14, 21, 22, 23, 10}},
    {{18, 0, 0, 0}, {5, 27, 28, 13, 11, 24, 3, 14, 21, 22, 23, 10}},
    {{20, 0, 0, 0}, {5, 27, 28, 29, 7, 4, 11, 14, 21, 22, 23, 10}},
    {{21, 0, 0, 0}, {5, 27, 28, 2, 4, 24, 3, 14, 21, 22, 23, 10}},
    {{CVasButtonArray::kStateGroup, 0, 0, 0}, {5, 8, 15, E, E, E, E, 16, 17, 18, 19, 20}},
    {{CVasButtonArray::kStateOtherClass, 0, 0, 0}, {5, 8, E, 24, 25, 26, 3, 14, 21, 22, 23, 10}},
};

constexpr int32_t kAllEmpty[kSlots] = {E, E, E, E, E, E, E, E, E, E, E, E};

const Layout* FindLayout(int state)
{
    for (const Layout& layout : kLayouts)
        for (int s : layout.states)
            if (s == state && s != 0)
                return &layout;
    return nullptr;
}

const StandardLook* FindStandard(int32_t function, int state)
{
    // Has to come before the table search, because the table also holds an entry for kSong and
    // would return the ordinary song look.
    if (function == kSong && state == kDanceState)
        return &kDanceLook;
    for (const StandardLook& look : kStandard)
        if (look.function == function)
            return &look;
    return nullptr;
}

// "FORM0" ... "FORM9", "FORMA", "FORMB".
CResRef FormationIcon(int formation)
{
    // Formations 10 and 11 become the letters A and B: 11 gives 'A' + 1, so the name is FORMB.
    char name[16];
    if (formation < 10)
        std::snprintf(name, sizeof name, "FORM%d", formation);
    else
        std::snprintf(name, sizeof name, "FORM%c", char('A' + formation - 10));
    return CResRef(name);
}

// keyExists(name, 3) of the scripts; 0 when it is missing or fails.
int KeyExists(lua_State* L, const char* name)
{
    uiGetGlobal(L, "keyExists");
    if (!lua_isfunction(L, -1)) {
        // The value found is not a function here, so it is popped to leave the Lua stack as it was
        // on entry.
        lua_pop(L, 1);
        return 0;
    }
    lua_pushstring(L, name);
    lua_pushinteger(L, 3);
    if (!uiProtectedCall(L, 2, 1))
        return 0;
    // lua_tointeger yields 0 for a result that is not a number, so such an answer counts as a
    // missing key.
    const int result = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return result;
}

} // namespace

CVasButtonArray::CVasButtonArray(CVasGame* game) : m_pGame(game)
{
    // m_functions has no initializer of its own, so it gets defined ids before SetState runs.
    std::fill(std::begin(m_functions), std::end(m_functions), kFunctionEmpty);
    SetState(0);
}

CVasButtonArray::~CVasButtonArray()
{
    FreeList();
}

void CVasButtonArray::FreeList()
{
    // Pointers handed out by ListEntry point into this list and are dead after this call.
    FreeButtonList(m_pList);
    m_pList = nullptr;
    m_nListSize = 0;
}

// The list a list state shows, for the selected creature.
void CVasButtonArray::BuildList(int state)
{
    // Expects FreeList to have run just before, as in SetState: m_pList is overwritten without
    // being freed, and this early return relies on the list already being null with size 0.
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (creature == nullptr)
        return;
    switch (state) {
    case 101:
        // m_nEditedSlot is the quick weapon number here, turned into an item slot by adding the
        // first weapon slot.
        m_pList = creature->GetItemAbilityButtons(m_nEditedSlot + CGameSprite::kSlotFirstWeapon, 1, -1);
        break;
    case 102:
    case 103:
    case 113:
    case 114:
        m_pList = creature->GetSpellButtonList(2, 0);
        break;
    case 104:
        // The option decides what a quick item slot offers: the abilities of the item in that slot
        // (quick item 2 is item slot 17), or the creature's whole item list.
        if (m_pGame != nullptr && m_pGame->GetOptions()->m_bStupidQuickItemStuff)
            m_pList = creature->GetItemAbilityButtons(m_nEditedSlot + 15, 3, -1);
        else
            m_pList = creature->GetSpellButtonList(3, 0);
        break;
    case 105:
        m_pList = creature->GetSpellButtonList(3, 0);
        break;
    case 106:
        m_pList = creature->GetSpellButtonList(4, 0);
        break;
    case 111:
        m_pList = creature->GetSecondaryCastButtons();
        break;
    default:
        break;
    }
    m_nListSize = m_pList != nullptr ? m_pList->GetCount() : 0;
}

const CButtonData* CVasButtonArray::ListEntry(int index) const
{
    // Null covers no list, a negative index and an index past the end, so callers can ask for
    // slots that the list does not reach. The entry still belongs to m_pList.
    if (m_pList == nullptr || index < 0 || index >= m_nListSize)
        return nullptr;
    POSITION at = m_pList->FindIndex(index);
    return at != nullptr ? m_pList->GetAt(at) : nullptr;
}

bool CVasButtonArray::IsListState() const
{
    // The gaps are deliberate: 107 and 108 choose formations without a list, 109 and 112 are fixed
    // layouts and 110 is blank.
    return (m_nState >= 101 && m_nState <= 106) || m_nState == 111 || m_nState == 113 || m_nState == 114;
}

void CVasButtonArray::WriteLayout(const int32_t (&functions)[kButtonCount])
{
    std::copy(std::begin(functions), std::end(functions), std::begin(m_functions));
}

// Entries fill the slots from firstSlot on; a list longer than those slots
// gets the page buttons at both ends.
void CVasButtonArray::WriteListLayout(int entries, int firstSlot)
{
    // With firstSlot 0, twelve entries fit and take ids 31 to 42. Fifteen do not: slot 0 becomes
    // page back, slots 1 to 10 take ids 31 to 40 and slot 11 becomes page forward.
    const int room = kButtonCount - firstSlot;
    if (entries <= room) {
        for (int slot = firstSlot; slot < kButtonCount; ++slot)
            m_functions[slot] = kFunctionFirstEntry + slot - firstSlot;
        return;
    }
    m_functions[firstSlot] = kFunctionPageBack;
    for (int slot = firstSlot + 1; slot < kButtonCount - 1; ++slot)
        m_functions[slot] = kFunctionFirstEntry + slot - firstSlot - 1;
    m_functions[kButtonCount - 1] = kFunctionPageForward;
}

void CVasButtonArray::SetState(int state)
{
    // Kept because m_nState changes only near the end, and the choice states below need the state
    // they were opened from as their return state.
    const int old = m_nState;
    m_cellBackground = "GUIWDBUT";
    m_cellActions = "GUIBTACT";
    // The old list goes first, since BuildList fills m_pList without looking at what it held. The
    // layouts below then use the new m_nListSize.
    FreeList();
    BuildList(state);

    if (const Layout* layout = FindLayout(state)) {
        WriteLayout(layout->functions);
        // A fixed layout is its own return state, so the lists opened from it find their way back.
        m_nReturnState = state;
    } else if (state == 101 || state == kStateEditFormation || state == kStateChooseFormation) {
        for (int slot = 0; slot < kButtonCount; ++slot)
            m_functions[slot] = kFunctionFirstEntry + slot;
        m_nReturnState = old;
    } else if ((state >= 102 && state <= 105) || state == 111) {
        // The return state is left alone here, so it still names the layout that was showing
        // before the list.
        WriteListLayout(m_nListSize, 0);
    } else if (state == 106) {
        WriteLayout(kAllEmpty);
        // Opened from state 15, the list gives up slot 0 to the target action, which that state's
        // own layout has no slot for. The entries then start at slot 1.
        const int first = old == 15 ? 1 : 0;
        if (first)
            m_functions[0] = kTargetSpecial;
        WriteListLayout(m_nListSize, first);
        m_nListOffset = 0;
        m_nReturnState = old;
    } else if (state == kStateBlank) {
        WriteLayout(kAllEmpty);
        m_nReturnState = old;
    } else if (state == 113 || state == 114) {
        m_nFirstClassEntries = 0; // the split count of the list
        // Twelve entries still fit without paging. From thirteen on, the half button takes slot 1,
        // which leaves slots 2 to 10 for nine entries (ids 31 to 39); OnLButtonPressed pages these
        // two states by nine to match.
        if (m_nListSize >= 13) {
            m_functions[0] = kFunctionPageBack;
            m_functions[1] = m_bFirstHalf ? kFirstHalf : kSecondHalf;
            for (int slot = 2; slot <= 10; ++slot)
                m_functions[slot] = kFunctionFirstEntry + slot - 2;
            m_functions[11] = kFunctionPageForward;
        } else {
            WriteListLayout(m_nListSize, 0);
        }
        m_nListOffset = 0;
        // Reset only after the half button above has read it.
        m_bFirstHalf = 1;
        m_nReturnState = old;
    } else {
        // State 0 and any number not handled above end here, and are stored as state 0 with no
        // return state.
        WriteLayout(kAllEmpty);
        state = 0;
        m_nReturnState = 0;
    }
    // Must precede UpdateButtons, which reads m_nState to choose looks, entries and tooltip
    // prefixes.
    m_nState = state;
    UpdateButtons();
}

void CVasButtonArray::RestoreState()
{
    m_bFirstHalf = 1;
    SetState(m_nReturnState != 0 ? m_nReturnState : m_nState);
}

void CVasButtonArray::RefreshState()
{
    // For states such as 101 or 106, SetState records the previous state as the return state. On a
    // refresh that is the state itself, so without saving the value RestoreState would lead back
    // into the same list.
    const int returnState = m_nReturnState;
    SetState(m_nState);
    m_nReturnState = returnState;
}

void CVasButtonArray::UpdateButton(int slot)
{
    const int32_t f = m_functions[slot];
    CVasButton& b = m_buttons[slot];
    // Starting from defaults matters: the paths below set only what their kind of button needs,
    // and nothing of the slot's former function may remain.
    b = CVasButton();
    m_tooltips[slot] = SlotTooltip();
    // An empty slot compares equal while no function is running, as both ids are 100. It stays
    // unfilled and invisible all the same.
    b.m_bActive = f == m_nActiveFunction;
    b.m_bDisabled = 0;

    if (const StandardLook* look = FindStandard(f, m_nState)) {
        // The modal buttons show the leader's own modal state.
        if (const CGameSprite* leader = GroupLeaderCreature(m_pGame); leader != nullptr && IsModalFunction(f))
            b.m_bActive = ModalStateOf(f, *leader) == leader->m_nModalState ? 1 : 0;
        b.m_bFilled = b.m_bVisible = b.m_bStandardIcon = 1;
        // The list buttons offer nothing without entries.
        if (CGameSprite* creature = GroupLeaderCreature(m_pGame);
            creature != nullptr && (f == kCastSpell || f == kUseItem || f == kSpecialAbilities)) {
            // The list is built only to be counted and is freed at once. Kinds 2, 3 and 4 stand
            // for cast spell, use item and special abilities.
            CGameButtonList* list = creature->GetSpellButtonList(f == kCastSpell ? 2 : f == kUseItem ? 3 : 4,
                                                                 f == kUseItem ? 0 : 1);
            const int entries = list != nullptr ? list->GetCount() : 0;
            FreeButtonList(list);
            if (f == kUseItem)
                b.m_nCount = entries;
            // In state 15 the special abilities button stays usable without entries, because the
            // list it opens still offers the target action in slot 0. Elsewhere an empty list
            // disables the button, which blocks both mouse buttons.
            b.m_bDisabled = entries == 0 && !(f == kSpecialAbilities && m_nState == 15);
        }
        b.m_nFrameNormal = look->frameNormal;
        b.m_nFrameActive = look->frameActive;
        m_tooltips[slot].strref = look->tooltip;
        m_tooltips[slot].key1 = look->key;
        return;
    }
    const bool quickSlot = f >= kFirstQuickFormation && f <= kLastQuickWeapon;
    // Ids 31 to 42 mean formations only in these two states. In list states the same ids are
    // entries, left empty here and filled afterwards by UpdateEntries.
    const bool formationEntry = (m_nState == kStateEditFormation || m_nState == kStateChooseFormation)
                                && f >= kFunctionFirstEntry && f <= kLastEntry;
    if (!quickSlot && !formationEntry)
        return; // an empty, invisible slot
    b.m_bFilled = b.m_bVisible = 1;
    b.m_nFrameNormal = b.m_nFrameActive = -1;
    if (formationEntry) {
        const int formation = f - kFunctionFirstEntry;
        b.m_icon = FormationIcon(formation);
        b.m_bActive = m_pGame && formation == m_pGame->m_nCurrentFormation;
        return;
    }
    if (f <= kLastQuickFormation) {
        const int quick = m_pGame ? m_pGame->m_formationButtons[f - kFirstQuickFormation] : -1;
        // A stored value outside 0 to 11 shows the placeholder picture, and OnLButtonPressed
        // ignores a click on it by the same range test.
        b.m_icon = quick >= 0 && quick < kFormationCount ? FormationIcon(quick) : CResRef("STONFORM");
        b.m_bActive = quick >= 0 && m_pGame && quick == m_pGame->m_nCurrentFormation;
        // The offsets give the quick slots one unbroken run of key indexes: spells 40-42, weapons
        // 43-46, items 47-49 and formations 50-54. Formation button 16, for example, gets 16 + 34
        // = 50.
        m_tooltips[slot] = SlotTooltip{0xF000DA, uint16_t(f + 34), kNoKey};
        return;
    }
    UpdateQuickSlot(slot, f);
}

// Quick items, spells and weapons show the creature's buttons; without a
// creature (or an empty button) they show their empty pictures.
void CVasButtonArray::UpdateQuickSlot(int slot, int32_t f)
{
    CVasButton& b = m_buttons[slot];
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (f < kFirstQuickSpell) {
        b.m_icon = "STONITEM";
        m_tooltips[slot] = SlotTooltip{0xF000DB, uint16_t(f + 26), kNoKey};
        if (creature == nullptr)
            return;
        const CButtonData& item = creature->m_quickItems[f - kFirstQuickItem];
        // Slot -1 marks an empty quick item; the placeholder picture and the general tooltip set
        // above then stay.
        if (item.m_nSlot == -1)
            return;
        if (item.m_icon.IsValid())
            b.m_icon = item.m_icon;
        b.m_nCount = item.m_nCount;
        if (item.m_nName != -1)
            m_tooltips[slot].strref = uint32_t(item.m_nName);
    } else if (f < kFirstQuickWeapon) {
        b.m_icon = "STONSPEL";
        m_tooltips[slot].strref = 0xF000DC;
        CString spellName;
        if (creature != nullptr) {
            const CButtonData& spell = creature->m_quickSpells[f - kFirstQuickSpell];
            // A valid icon is the sign that the slot holds a spell.
            if (spell.m_icon.IsValid()) {
                b.m_icon = spell.m_icon;
                b.m_nCount = spell.m_nCount;
                spellName = spell.m_resRef.GetResRefStr();
                if (spell.m_nName != -1)
                    m_tooltips[slot].strref = uint32_t(spell.m_nName);
            } else {
                // Without a spell the slot offers a choice only to a caster.
                CGameButtonList* castable = creature->GetSpellButtonList(2, 1);
                // Disabling also stops the right click that would open the spell choice.
                // GetSpellButtonList may give null or an empty list, and both count as nothing to
                // cast.
                b.m_bDisabled = castable == nullptr || castable->IsEmpty();
                FreeButtonList(castable);
            }
        }
        // The slot's own key is named only when the scripts report no key for the spell. Without a
        // Lua state the tooltip has no key.
        if (lua_State* L = PellixGetLua(); L && KeyExists(L, spellName.GetString()) == 0)
            m_tooltips[slot].key2 = uint16_t(f + 16);
    } else {
        b.m_icon = "STONWEAP";
        // The general rule from UpdateButton does not suit weapons: which one is lit depends on
        // the equipped weapon, worked out below, and not on which slot was clicked.
        b.m_bActive = 0;
        m_tooltips[slot] = SlotTooltip{0xF000DD, uint16_t(f + 16), kNoKey};
        if (creature == nullptr)
            return;
        const int n = f - kFirstQuickWeapon;
        CButtonData weapon;
        creature->GetQuickWeaponButton(n, weapon);
        if (weapon.m_nSlot == -1)
            return;
        // Only the first quick weapon showing the fist may show it.
        if (weapon.m_icon == CResRef("FIST"))
            for (int earlier = 0; earlier < slot; ++earlier)
                if (m_functions[earlier] >= kFirstQuickWeapon && m_functions[earlier] <= kLastQuickWeapon
                    && m_buttons[earlier].m_icon == CResRef("FIST"))
                    return;
        if (weapon.m_icon.IsValid())
            b.m_icon = weapon.m_icon;
        b.m_secondIcon = weapon.m_launcherIcon;
        b.m_nCount = weapon.m_nCount;
        // Both parts must match, since two quick slots may hold the same weapon with different
        // abilities.
        b.m_bEquipped = weapon.m_nSlot == creature->m_nSelectedWeaponSlot
                        && weapon.m_nAbility == creature->m_nSelectedWeaponAbility;
        b.m_bActive = b.m_bEquipped && m_nActiveFunction >= kFirstQuickWeapon && m_nActiveFunction <= kLastQuickWeapon;
        if (weapon.m_nName != -1)
            m_tooltips[slot].strref = uint32_t(weapon.m_nName);
    }
}

// Entry slots show the list from the offset on; slots past its end are
// unfilled.
void CVasButtonArray::UpdateEntries()
{
    for (int slot = 0; slot < kButtonCount; ++slot) {
        const int32_t f = m_functions[slot];
        if (f < kFunctionFirstEntry || f > kLastEntry)
            continue;
        // With an offset of 10, the slot with id 33 shows entry 33 - 31 + 10 = 12.
        const CButtonData* entry = ListEntry(f - kFunctionFirstEntry + m_nListOffset);
        // Clears the slot before the null test, so a slot past the end of a short last page is
        // left unfilled. Page and half buttons lie outside the id range and keep their standard
        // look.
        m_buttons[slot] = CVasButton();
        m_tooltips[slot] = SlotTooltip();
        if (entry == nullptr)
            continue;
        CVasButton& b = m_buttons[slot];
        b.m_bFilled = b.m_bVisible = 1;
        b.m_nFrameNormal = b.m_nFrameActive = -1;
        b.m_icon = entry->m_icon;
        b.m_secondIcon = entry->m_launcherIcon;
        b.m_nCount = entry->m_nCount;
        // For spells, a nonzero low byte of the flags disables the entry; other kinds stay
        // enabled.
        if (entry->m_nKind == CButtonData::kKindSpell)
            b.m_bDisabled = (entry->m_nFlags & 0xFF) != 0;
        if (entry->m_nName != -1)
            m_tooltips[slot].strref = uint32_t(entry->m_nName);
    }
}

void CVasButtonArray::UpdateButtons()
{
    // The order counts: rising slots for the fist check in UpdateQuickSlot, then the entries over
    // the slots left empty, and the tooltips last because both steps fill m_tooltips.
    for (int slot = 0; slot < kButtonCount; ++slot)
        UpdateButton(slot);
    if (IsListState())
        UpdateEntries();
    WriteTooltips();
}

// actionBarTooltip[slot] := key text (outside state 0) and the text of the
// button's string.
void CVasButtonArray::WriteTooltips()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    uiGetGlobal(L, "actionBarTooltip");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The copy goes to the global, and the original stays on the stack for the loop below to
        // fill.
        lua_pushvalue(L, -1);
        uiSetGlobal(L, "actionBarTooltip");
    }
    for (int slot = 0; slot < kButtonCount; ++slot) {
        const SlotTooltip& t = m_tooltips[slot];
        CString text;
        if (m_nState != 0) {
            char keyName[16];
            // Keys count from 1 while slots and the Lua table count from 0: slot 0 shows F1 and
            // slot 11 shows F12.
            std::snprintf(keyName, sizeof keyName, "F%d", slot + 1);
            text = CVasToolTip::FormatTooltipPrefix(CString(keyName), t.key1, t.key2);
        }
        std::string body;
        if (t.strref != kNoString)
            uiDrawServices().fetchString(int(t.strref), &body);
        text += body.c_str();
        lua_pushstring(L, text.GetString());
        // Written even when the text is empty, so a slot that lost its function does not keep its
        // former tooltip.
        lua_rawseti(L, -2, slot);
    }
    lua_pop(L, 1);
}

void CVasButtonArray::ToggleTargetMode(int function, int mode, int action)
{
    if (!m_pGame)
        return;
    // Several functions share kTargetAction and differ only in the cursor number. Comparing it too
    // means that pressing guard (12) while talk (18) is running switches over instead of turning
    // the mode off.
    const bool on = m_pGame->m_nActionMode == mode && (mode != CVasGame::kTargetAction
                                                       || m_pGame->m_nCursorNumber == action);
    if (on) {
        m_pGame->m_nActionMode = CVasGame::kTargetNone;
        m_nActiveFunction = kFunctionEmpty;
    } else {
        m_pGame->m_nActionMode = int16_t(mode);
        if (mode == CVasGame::kTargetAction)
            m_pGame->m_nCursorNumber = uint8_t(action);
        m_nActiveFunction = function;
    }
}

void CVasButtonArray::PickFormation(int formation)
{
    if (!m_pGame)
        return;
    // Only the edit state stores the formation in a quick button; the choose state merely makes it
    // current. The range test guards the array, because m_nEditedSlot also serves other kinds of
    // slot.
    if (m_nState == kStateEditFormation && m_nEditedSlot >= 0 && m_nEditedSlot < CVasGame::kQuickFormationCount)
        m_pGame->m_formationButtons[m_nEditedSlot] = int16_t(formation);
    m_pGame->m_nCurrentFormation = int16_t(formation);
    m_nListSize = 0;
    RestoreState();
}

void CVasButtonArray::OnLButtonPressed(int index)
{
    // Disabled buttons swallow the click before anything is changed.
    if (index < 0 || index >= kButtonCount || m_buttons[index].m_bDisabled)
        return;
    if (m_pGame) {
        m_pGame->m_nHoverObjectId = -1;
        m_pGame->m_nHoverPortraitId = -1;
    }
    const int32_t f = m_functions[index];
    if (m_nState == kStateEditFormation || m_nState == kStateChooseFormation) {
        if (f >= kFunctionFirstEntry && f <= kLastEntry)
            PickFormation(f - kFunctionFirstEntry);
        return;
    }
    if (IsListState()) {
        const int step = (m_nState == 113 || m_nState == 114) ? 9 : 10;
        if (f == kFunctionPageBack) {
            m_nListOffset = std::max(0, m_nListOffset - step);
            UpdateButtons();
        } else if (f == kFunctionPageForward) {
            // Moves on only if the next page has at least one entry. With 25 entries and a step of
            // 10 the offset goes 0, 10, 20 and then stays, as 30 is past the end.
            if (m_nListOffset + step < m_nListSize)
                m_nListOffset += step;
            UpdateButtons();
        } else if (f == kTargetSpecial && m_nState == 106 && m_pGame) {
            // The mode is set before RestoreState, which recomputes the buttons and closes the
            // list.
            m_pGame->m_nActionMode = CVasGame::kTargetAction;
            m_pGame->m_nCursorNumber = 36;
            m_nActiveFunction = kTargetSpecial;
            RestoreState();
        } else if (f >= kFunctionFirstEntry && f <= kLastEntry) {
            OnEntryPressed(f);
        }
        return;
    }
    if (m_nState == kStateGroup) {
        if (f == kTargetTalk)
            ToggleTargetMode(f, CVasGame::kTargetAction, 18);
        else if (f == kTargetGuard)
            ToggleTargetMode(f, CVasGame::kTargetAction, 12);
        else if (f == kAttack)
            ToggleTargetMode(f, CVasGame::kTargetAttack, 0);
        else if (f == kStop && m_pGame) {
            m_pGame->m_nActionMode = CVasGame::kTargetNone;
            m_nActiveFunction = kFunctionEmpty;
        } else if (f >= kFirstQuickFormation && f <= kLastQuickFormation && m_pGame) {
            const int16_t quick = m_pGame->m_formationButtons[f - kFirstQuickFormation];
            if (quick >= 0 && quick < kFormationCount)
                m_pGame->m_nCurrentFormation = quick;
        }
        UpdateButtons();
        return;
    }
    // The class layouts act on the selected creature.
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (creature == nullptr)
        return;
    if (f == kSong || f == kThieving || f == kStealth || f == kTurnUndead) {
        ToggleModalState(f);
        UpdateButtons();
    } else if (f == kTargetTalk || f == kTargetGuard || f == kTargetSpecial) {
        // Talk, guard, and the thief's (or singer's) target action: disarm
        // and pick, or the song's target for a singer.
        const bool singer = creature->GetAIType().GetClass() == 5;
        const int action = f == kTargetTalk ? 18 : f == kTargetGuard ? 12 : singer ? 40 : 36;
        ToggleTargetMode(f, CVasGame::kTargetAction, action);
        UpdateButtons();
    } else if (f == kAttack) {
        ToggleTargetMode(f, CVasGame::kTargetAttack, 0);
        UpdateButtons();
    } else if (f == kCastSpell || f == kSpecialAbilities || f == kUseItem) {
        // Opening a list cancels a running target mode and the creature's modal state.
        // OnEntryPressed does not reset m_nActiveFunction, so the button can show as active once
        // the layout is back.
        m_pGame->m_nActionMode = CVasGame::kTargetNone;
        creature->SetModalState(0, 1);
        m_nActiveFunction = f;
        SetState(f == kCastSpell ? 103 : f == kUseItem ? 105 : 106);
    } else if (f >= kFirstQuickItem && f <= kLastQuickWeapon) {
        OnQuickSlotPressed(f);
    }
}

void CVasButtonArray::OnQuickSlotPressed(int32_t f)
{
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (creature == nullptr)
        return;
    // A second click on the running slot only ends its active mark; nothing is selected again.
    if (m_nActiveFunction == f) {
        m_nActiveFunction = kFunctionEmpty;
        RefreshState();
        return;
    }
    // Cleared before the selection so that the test at the end can tell its outcome: if the mode
    // is still 0, the selection did not ask for a target and the slot is not kept active.
    m_pGame->m_nActionMode = CVasGame::kTargetNone;
    creature->SetModalState(0, 1);
    m_nActiveFunction = f;
    if (f < kFirstQuickSpell) {
        creature->SelectQuickItem(f - kFirstQuickItem, 0);
    } else if (f < kFirstQuickWeapon) {
        // A spell with no uses left is not selected, so the mode stays clear and the active mark
        // is dropped below.
        if (creature->m_quickSpells[f - kFirstQuickSpell].m_nCount > 0)
            creature->SelectQuickSpell(f - kFirstQuickSpell, 0);
    } else {
        // A weapon that may not be put away now refuses with its feedback.
        creature->SelectQuickWeapon(f - kFirstQuickWeapon);
    }
    if (m_pGame->m_nActionMode == 0)
        m_nActiveFunction = kFunctionEmpty;
    RefreshState();
}

// An entry hands its button to the creature as the state asks, then the
// bar goes back to the layout it came from.
void CVasButtonArray::OnEntryPressed(int32_t f)
{
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    const CButtonData* listed = ListEntry(f - kFunctionFirstEntry + m_nListOffset);
    if (creature == nullptr || listed == nullptr)
        return;
    // Copied because listed points into the list that FreeList is about to release, while the
    // creature calls below still need the button.
    const CButtonData entry = *listed;
    const int edited = m_nEditedSlot;
    const int state = m_nState;
    FreeList();
    switch (state) {
    case 101:
        if (edited >= 0 && edited < CGameSprite::kQuickWeapons) {
            // The chosen ability replaces the quick slot's button and is equipped at once. The
            // range test protects the array from an edited slot left by another kind of choice.
            creature->m_quickWeapons[edited] = entry;
            creature->SetSelectedWeapon(entry.m_nSlot, entry.m_nAbility, 1, 1);
        }
        break;
    case 102:
    case 114:
        // States 102 and 114 store the spell in the quick slot before selecting it, while 103 and
        // 113 only select it.
        if (edited >= 0 && edited < CGameSprite::kQuickSpells)
            creature->m_quickSpells[edited] = entry;
        creature->SelectSpellButton(entry, 1);
        break;
    case 103:
    case 113:
        creature->SelectSpellButton(entry, 0);
        break;
    case 104:
        if (edited >= 0 && edited < CGameSprite::kQuickItems)
            creature->m_quickItems[edited] = entry.m_nCount != 0 ? entry : CButtonData();
        if (entry.m_nCount != 0)
            creature->SelectItemButton(entry, 1);
        break;
    case 105:
        creature->SelectItemButton(entry, 0);
        break;
    case 106:
        creature->SelectSpecialButton(entry, 0);
        break;
    case 111:
        creature->SelectSpellButton(entry, 0);
        break;
    default:
        break;
    }
    RestoreState();
}

void CVasButtonArray::ToggleModalState(int function)
{
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (creature == nullptr)
        return;
    const bool singer = creature->GetAIType().GetClass() == 5;
    const uint8_t state = ModalStateOf(function, *creature);
    // Pressing the button of the current modal state leaves it and returns before the starting
    // steps below. The caller recomputes the buttons afterwards.
    if (creature->m_nModalState == state) {
        creature->SetModalState(0, 1);
        m_nActiveFunction = kFunctionEmpty;
        // Leaving stealth makes the creature seen again.
        if (function == kStealth) {
            CItemEffectRecord record;
            record.InitForOpcode(uint16_t(kOpcodeForceVisible));
            // Creation may give null, in which case no message is posted. The creature is both
            // source and target of the effect.
            if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, creature->m_position, creature->m_id,
                                                                        CPoint(-1, -1), -1))
                GamePostMessage(new CMessageAddEffect(effect, 1, creature->m_id, creature->m_id));
        }
        return;
    }
    if (function == kThieving)
        creature->DisplayFeedback(52);
    creature->SetModalState(state, 1);
    m_nActiveFunction = function;
    // -1 means that no action is posted, which is the case for thieving: it only shows its
    // feedback and sets the modal state.
    int16_t action = -1;
    if (function == kSong || function == kTurnUndead) {
        CSound sound;
        sound.SetResRef(CResRef(function == kTurnUndead ? "ACT_06" : (singer ? "ACT_01" : "ACT_15")));
        sound.SetChannel(5, creature->m_area);
        sound.SetFireForget(1);
        sound.PlayAtPosition(creature->m_position.x, creature->m_position.y, 0, 0);
        action = kActionModalStep;
    } else if (function == kStealth) {
        action = kActionHide;
    }
    if (action != -1)
        GamePostMessage(new CMessageAddAction(CAIAction(action, CPoint(-1, -1), 0, 0), creature->m_id, creature->m_id));
}

void CVasButtonArray::OnRButtonPressed(int index)
{
    if (index < 0 || index >= kButtonCount || m_buttons[index].m_bDisabled)
        return;
    const int32_t f = m_functions[index];
    if (m_nState == kStateGroup && f >= kFirstQuickFormation && f <= kLastQuickFormation) {
        // Set before SetState, so that PickFormation knows which quick button to overwrite.
        m_nEditedSlot = f - kFirstQuickFormation;
        SetState(kStateEditFormation);
        return;
    }
    if (!IsListState() && m_nState != kStateGroup && f >= kFirstQuickItem && f <= kLastQuickWeapon)
        OnQuickSlotRightPressed(f);
}

// A quick slot's choice: the abilities of a weapon or item with several,
// or the spells a caster may put into the slot.
void CVasButtonArray::OnQuickSlotRightPressed(int32_t f)
{
    CGameSprite* creature = GroupLeaderCreature(m_pGame);
    if (creature == nullptr)
        return;
    // Done for any quick slot right-clicked with a leader present, even when no choice opens
    // afterwards.
    m_pGame->m_nActionMode = CVasGame::kTargetNone;
    m_nActiveFunction = kFunctionEmpty;
    creature->SetModalState(0, 1);
    if (f >= kFirstQuickSpell && f < kFirstQuickWeapon) {
        CGameButtonList* castable = creature->GetSpellButtonList(2, 1);
        const bool any = castable != nullptr && !castable->IsEmpty();
        FreeButtonList(castable);
        if (any) {
            m_nEditedSlot = f - kFirstQuickSpell;
            SetState(102);
        }
        return;
    }
    const bool weapon = f >= kFirstQuickWeapon;
    const int edited = weapon ? f - kFirstQuickWeapon : f - kFirstQuickItem;
    // Uses the same slot numbers and arguments as BuildList does for weapons and, with its option
    // set, for items. The list is only counted here; SetState builds the one that is shown.
    CGameButtonList* abilities = creature->GetItemAbilityButtons(
        weapon ? edited + CGameSprite::kSlotFirstWeapon : edited + 15, weapon ? 1 : 3, -1);
    const int count = abilities != nullptr ? abilities->GetCount() : 0;
    FreeButtonList(abilities);
    // With fewer than two abilities there is nothing to choose, and the bar keeps its state.
    if (count >= 2) {
        m_nEditedSlot = edited;
        m_nActiveFunction = f;
        SetState(weapon ? 101 : 104);
    }
}

bool CVasButtonArray::GetButtonEnabled(int index) const
{
    // Tells whether the slot is filled, not whether it can be used: a button with m_bDisabled set
    // still gives true, and the click handlers check that flag themselves.
    return index >= 0 && index < kButtonCount && m_buttons[index].m_bFilled != 0;
}

CString CVasButtonArray::GetButtonCev(int index) const
{
    if (index < 0 || index >= kButtonCount)
        return CString();
    const CVasButton& b = m_buttons[index];
    if (b.m_bStandardIcon)
        return m_cellActions.GetResRefStr();
    // A slot with neither a standard look nor a valid icon gives an empty string.
    return b.m_icon.IsValid() ? b.m_icon.GetResRefStr() : CString();
}

int CVasButtonArray::GetButtonSequence(int index) const
{
    if (index < 0 || index >= kButtonCount)
        return 0;
    const CVasButton& b = m_buttons[index];
    // Buttons with their own icon give -1 here, since both of their frames are set to -1.
    return b.m_bActive ? b.m_nFrameActive : b.m_nFrameNormal;
}

int CVasButtonArray::GetButtonType(int index) const
{
    return index >= 0 && index < kButtonCount ? m_functions[index] : kFunctionEmpty;
}

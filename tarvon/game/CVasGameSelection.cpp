// Selection and the world view: who may be selected and how a tap on a
// creature or a portrait, or a select-all, changes the selection; the
// visible area follows the creature being selected, and the action bar is
// laid out for what is selected.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// Turns taps on creatures and portraits, and the select-all command, into changes of the
// selection, the visible area and the action bar. SelectCharacter handles one creature and
// SelectAll goes through party, familiars and global creatures; both read the Shift state from the
// world screen. SelectPortrait first serves a picked target if there is one and otherwise selects
// the member or shows its area. UpdateButtonArrayForSelection derives the bar from the group, so
// it has to run after the selection has changed.
constexpr uint8_t kVoiceSelected = 20;
constexpr int32_t kActionModeGround = 1;

CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

bool ShiftHeld()
{
    const CScreenWorld* world = WorldScreen();
    return world && world->m_bShiftDown;
}

bool CtrlHeld()
{
    const CScreenWorld* world = WorldScreen();
    return world && world->m_bCtrlDown;
}

bool Listed(const CPtrList& list, int32_t id)
{
    // The lists hold ids stored as pointer values, not objects. The step through uint32_t keeps a
    // negative id from being sign-extended to 64 bits; SelectAll undoes the same casts.
    return list.Find(reinterpret_cast<void*>(uintptr_t(uint32_t(id)))) != nullptr;
}

// The action-bar layout for one selected creature of the class.
int ButtonStateForClass(uint8_t cls)
{
    // These classes use their own number as the layout; class 19 shares layout 1, and class 210
    // gets the empty state 0.
    if ((cls >= 1 && cls <= 18) || cls == 20 || cls == 21)
        return cls;
    if (cls == 19)
        return 1;
    if (cls == 210)
        return 0;
    return CVasButtonArray::kStateOtherClass;
}

} // namespace

void CVasGame::SwitchVisibleArea(CGameArea* area)
{
    if (CGameArea* old = GetVisibleArea()) {
        // The pick of the area being left is cleared, so that SelectPortrait does not find an old
        // target when that area is shown again.
        old->m_nPickedId = -1;
        old->m_bPickedTarget = 0;
        old->m_bPickedHold = 0;
        old->OnDeactivation();
    }
    for (int slot = 0; slot < kAreaSlots; ++slot)
        if (m_gameAreas[slot] == area)
            m_visibleArea = uint8_t(slot);
    area->OnActivation();
}

int32_t CVasGame::SelectCharacter(int32_t id, int32_t playSound)
{
    // Ids outside the party, the global creatures and the familiars are refused. A return of 1
    // means that the id was accepted, not that the selection changed.
    if (GetPortraitSlot(id) == -1 && !Listed(m_lstGlobalCreatures, id) && !Listed(m_lstFamiliars, id))
        return 0;
    CGameSprite* creature = ResolveCreature(id, false);
    if (!creature)
        return 0;
    const bool shift = ShiftHeld();
    // A plain call toggles, while Shift only adds: a creature that is already selected stays
    // selected with Shift held.
    if (!creature->m_bSelected || shift) {
        CGameArea* visible = GetVisibleArea();
        // A creature in another area is taken only while the group is empty, which keeps the
        // selection from spreading over two areas. The view then moves to it before it is
        // selected.
        if ((creature->m_area == visible || m_group.GetCount() == 0) && creature->IsControllable(0)
            && creature->m_area) {
            if (creature->m_area != visible)
                SwitchVisibleArea(creature->m_area);
            if (CGameSprite* exclusive = ResolveCreature(id, true))
                exclusive->Select();
        }
    } else if (CGameSprite* exclusive = ResolveCreature(id, true)) {
        exclusive->Unselect();
    }
    if (playSound && creature->IsControllable(0))
        creature->PlaySound(kVoiceSelected, 1, 0, 0);
    return 1;
}

int32_t CVasGame::SelectAll(int32_t playSound)
{
    const bool shift = ShiftHeld();
    const bool ctrl = CtrlHeld();
    const CGameArea* visible = GetVisibleArea();
    bool changed = false;
    int32_t speaker = -1;

    auto handle = [&](int32_t id, bool partyMember, bool global) {
        CGameSprite* creature = ResolveCreature(id, false);
        if (!creature)
            return;
        // The null test keeps a creature without an area from counting as in view when no area is
        // visible.
        const bool inView = creature->m_area == visible && visible != nullptr;
        const bool here = inView && !ctrl;
        const bool controllable = creature->IsControllable(0) != 0;
        if (here) {
            // Party members pass only if not yet selected. Others pass either way, because with
            // Shift held the selected ones are to be unselected.
            const bool through = controllable && (partyMember ? !creature->m_bSelected : true)
                                 && ResolveCreature(id, true) != nullptr;
            if (through) {
                changed = true;
                if (partyMember)
                    creature->Select();
                else if (creature->m_bSelected && shift)
                    creature->Unselect();
                else if (!creature->m_bSelected && !shift)
                    creature->Select();
            }
            if (playSound && controllable && (global || creature->m_bSelected)) {
                speaker = id;
                // Clearing the flag leaves one speaker for the whole command, the first that
                // qualifies in the order party, familiars, global creatures.
                playSound = 0;
            }
            return;
        }
        if (!ResolveCreature(id, true))
            return;
        changed = true;
        // Reached with Ctrl held or for creatures out of view. Ctrl alone inverts the selection in
        // view: with the first of three members selected, the first is dropped and the other two
        // are selected. Selected creatures elsewhere are dropped.
        if (partyMember || !shift) {
            if (creature->m_bSelected)
                creature->Unselect();
            else if (inView && !shift)
                creature->Select();
        } else if (inView && !creature->m_bSelected) {
            creature->Select();
        }
    };

    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot)
        handle(m_characterPortraits[slot], true, false);
    for (POSITION position = m_lstFamiliars.GetHeadPosition(); position;)
        handle(int32_t(uint32_t(reinterpret_cast<uintptr_t>(m_lstFamiliars.GetNext(position)))), false, false);
    for (POSITION position = m_lstGlobalCreatures.GetHeadPosition(); position;)
        handle(int32_t(uint32_t(reinterpret_cast<uintptr_t>(m_lstGlobalCreatures.GetNext(position)))), false, true);

    // The voice waits until all creatures are handled, and stays silent if none of them passed the
    // tests above.
    if (changed && speaker != -1)
        if (CGameSprite* creature = ResolveCreature(speaker, false))
            creature->PlaySound(kVoiceSelected, 1, 0, 0);
    UpdateButtonArrayForSelection();
    return changed ? 1 : 0;
}

void CVasGame::SelectPortrait(int slot)
{
    CGameArea* visible = GetVisibleArea();
    // With a target picked, a tap on a portrait counts as a click on that target, and the
    // selection stays as it is.
    if (visible && visible->m_nPickedId != -1) {
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetShared(uint32_t(visible->m_nPickedId), &object) != CGameObjectRegistry::kSuccess)
            return;
        if (m_nActionMode == kActionModeGround) {
            // The type test must come first, since the cast is valid for creatures only.
            const bool seen = object->GetObjectType() == CGameObject::kTypeCreature
                              && static_cast<CGameSprite*>(object)->m_subclassCounter > 0;
            if (object->m_area && seen)
                visible->OnGroundClick(object->m_position);
        } else {
            object->OnLeftClick(object->m_position);
        }
        return;
    }
    // The slot comes from Lua.
    if (slot < 0 || slot >= m_nCharacters || slot >= kPartySlots)
        return;
    const int32_t id = m_characterPortraits[slot];
    CGameSprite* member = ResolveCreature(id, false);
    if (!member || !member->m_area || member->m_subclassCounter <= 0)
        return;
    if (IsControlledHere(member)) {
        // Clearing first makes SelectCharacter select the member instead of toggling it off, and
        // lets it switch areas because the group is then empty. With Shift or Ctrl held the rest
        // of the group stays.
        if (!CtrlHeld() && !ShiftHeld())
            UnselectAll();
        SelectCharacter(id, 1);
        UpdateButtonArrayForSelection();
        return;
    }
    // A member controlled elsewhere cannot be selected here, so the tap just shows the area it is
    // in.
    UnselectAll();
    SwitchVisibleArea(member->m_area);
}

void CVasGame::UpdateButtonArrayForSelection()
{
    m_nActionMode = 0;
    const int count = m_group.GetCount();
    int state = 0;
    if (count == 1) {
        int32_t* ids = m_group.GetGroupList();
        CGameSprite* creature = ids ? ResolveCreature(ids[0], false) : nullptr;
        // The group list is a fresh array that belongs to the caller; the id is read before it is
        // freed.
        delete[] ids;
        if (!creature) {
            m_cButtonArray.SetState(0);
            return;
        }
        const CAIObjectType& type = creature->GetAIType();
        uint8_t cls = type.GetClass();
        uint8_t first = 0, second = 0;
        type.GetDualClasses(&first, &second);
        // Of two different classes, the second counts only once the type has it: with 2 and 4, and
        // HasClass(4) false, the bar uses layout 2.
        if (first != second && !type.HasClass(second))
            cls = first;
        state = ButtonStateForClass(cls);
    } else if (count > 1) {
        state = CVasButtonArray::kStateGroup;
    }
    m_cButtonArray.SetState(state);
    if (CScreenWorld* world = WorldScreen())
        if (world->m_bContainerOpen)
            world->StopContainer();
}

void CVasGame::CenterOnGroupLeader()
{
    CGameSprite* leader = ResolveCreature(m_group.GetGroupLeader(), false);
    if (!leader || !leader->m_area)
        return;
    CAreaView& view = leader->m_area->m_view;
    // Half the view's size is taken off to get its top left corner: a leader at x 1000 in a view
    // 640 wide gives 680. This moves the view of the leader's own area and does not make that area
    // visible.
    view.SetViewPosition(leader->m_position.x - view.m_viewRect.Width() / 2,
                         leader->m_position.y - view.m_viewRect.Height() / 2, true);
}

void CVasGame::CenterOnCharacter(int slot)
{
    // The slot comes from Lua.
    if (slot < 0 || slot >= m_nCharacters || slot >= kPartySlots)
        return;
    CGameSprite* member = ResolveCreature(m_characterPortraits[slot], false);
    if (!member || !member->m_area || member->m_subclassCounter <= 0)
        return;
    CAreaView& view = member->m_area->m_view;
    view.SetViewPosition(member->m_position.x - view.m_viewRect.Width() / 2,
                         member->m_position.y - view.m_viewRect.Height() / 2, true);
}

void CVasGame::ActivateVisibleArea()
{
    m_nActionMode = 0;
    if (CGameArea* area = GetVisibleArea())
        area->OnActivation();
    // The bar returns to its stored state here and is not worked out again from the group.
    m_cButtonArray.RestoreState();
}

void CVasGame::DeactivateVisibleArea()
{
    if (CGameArea* area = GetVisibleArea())
        area->OnDeactivation();
}

uint8_t CVasGame::GetLocalPortraitMask() const
{
    uint8_t mask = 0;
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot) {
        CGameObject* member = nullptr;
        if (m_objectRegistry.GetShared(uint32_t(m_characterPortraits[slot]), &member) == CGameObjectRegistry::kSuccess
            && IsControlledHere(member))
            mask = uint8_t(mask | (1 << slot));
    }
    return mask;
}

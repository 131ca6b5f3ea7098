// A creature's snapshot applied on the machines that do not control it:
// its area, walk, place and values are brought to the controller's.

#include "tarvon/messages/CMessageSpriteUpdate.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/SpriteSnapshotStats.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/ScriptStrings.h"

#include <cstring>

namespace {

// Brings the local copy of a creature that another machine controls to the received snapshot. Run
// first fills the groups the snapshot left out from the copy, then settles the area, then the
// walk, then the values. That order matters: the walk needs an area to take place in, and the
// values look at the sequence the walk step has set. m_groups stays as received throughout, so
// later steps can still tell a sent value from a filled one. The helpers at the top find areas,
// path ends and the party leader, and move the view when the party has left the visible area.
constexpr const char* kApplyNoArea = "NO_AREA";
constexpr int16_t kApplyMoveToAreaAction = 110;
constexpr int kApplyAreaResourceType = 1010;
// Either bit in the active state flags is enough to keep ApplyValues from setting m_bMayMove
// again.
constexpr uint32_t kApplyStateCannotMove = 0x40 | 0x80;

// Areas are compared by pointer. Negative ids and ids the registry cannot resolve count as members
// that are not there.
bool ApplyHoldsPartyMember(CVasGame& game, const CGameArea* area)
{
    for (int32_t id : game.m_characters) {
        CGameObject* object = nullptr;
        if (id >= 0 && game.m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess &&
            object != nullptr && object->m_area == area)
            return true;
    }
    return false;
}

// The view leaves an area that holds no party member for `to`.
void ApplySwitchView(CVasGame& game, CGameArea* to)
{
    // Nothing changes while a party member is still in the visible area, so callers run this after
    // the creature has left its area; before that it could still be counted there.
    CGameArea* visible = game.GetVisibleArea();
    if (visible == nullptr || ApplyHoldsPartyMember(game, visible))
        return;
    // Selection and picked object belong to the area being left, so they are cleared before it is
    // deactivated and before the visible index changes. With a null target the old area is
    // deactivated and the index stays as it was.
    game.UnselectAll();
    visible->m_nPickedId = -1;
    visible->m_bPickedTarget = 0;
    visible->m_bPickedHold = 0;
    visible->OnDeactivation();
    if (to != nullptr) {
        game.SetVisibleAreaIndex(to->m_areaSlot);
        to->OnActivation();
    }
}

CGameSprite* ApplyPartyLeader(CVasGame& game)
{
    return game.ResolveCreature(game.GetPartyLeaderId(), true);
}

// The list stores the ids themselves cast to pointers, so each entry is cast back to a number and
// never dereferenced.
bool ApplyIsFamiliar(CVasGame& game, int32_t id)
{
    for (POSITION at = game.m_lstFamiliars.GetHeadPosition(); at;)
        if (int32_t(reinterpret_cast<intptr_t>(game.m_lstFamiliars.GetNext(at))) == id)
            return true;
    return false;
}

CPoint ApplyCellOfNode(int32_t node)
{
    return CPoint(SearchNodeX(node), SearchNodeY(node));
}

// The cell where a walk ends: that of the last node, or of the destination when there are no
// nodes. Both sides of a comparison are thus in search cells, even when one has no path.
CPoint ApplyPathEnd(const int32_t* nodes, int32_t count, const CPoint& destination)
{
    return nodes != nullptr && count > 0 ? ApplyCellOfNode(nodes[count - 1]) : SearchCellOfPoint(destination);
}

// "NO_AREA" in any case; most names differ from it in length or in their
// first letter.
bool ApplyIsNoArea(const CString& name)
{
    // The length test comes first, so reading the first letter is valid. Setting bit 0x20 turns
    // 'N' (0x4E) into 'n' (0x6E), and the full comparison runs only for names that pass both
    // tests.
    return name.GetLength() == 7 && (name.GetString()[0] | 0x20) == 'n' && name.CompareNoCase(kApplyNoArea) == 0;
}

// The loaded area the snapshot names. The usual snapshot shares the text of
// the copy's own area, which then needs no comparison of names.
CGameArea* ApplySnapshotArea(CVasGame& game, const CGameSprite& creature, const CString& name)
{
    CGameArea* own = creature.m_area;
    // Equal buffer pointers mean the same text. The loop then confirms that the copy's area is
    // still among the loaded ones; if it is not, the lookup by name decides.
    if (own != nullptr && name.GetString() == own->GetResourceNameText().GetString())
        for (CGameArea* area : game.m_gameAreas)
            if (area == own)
                return own;
    return game.GetLoadedArea(name);
}

int32_t ApplyPersonalSpace(const CGameSprite& creature)
{
    return creature.GetFootprintSize();
}

} // namespace

// Fills only values whose group bit is clear, so that Run and ApplyPath can read them without
// asking whether they were sent. Armour, icons, allegiance and miscellany are not filled, because
// ApplyValues touches those only when their bit is set.
void CMessageSpriteUpdate::CompleteFrom(CGameSprite& creature)
{
    const CEffectiveStats& active = creature.GetActiveStats();
    if (!(m_groups & kGroupSpellStates))
        std::memcpy(m_spellStates, active.m_spellStates, sizeof m_spellStates);
    if (!(m_groups & kGroupArea)) {
        // A copy in no area gets the no-area name, which sends Run down the branch that leaves it
        // outside every area.
        if (creature.m_area != nullptr)
            m_area = creature.m_area->GetResourceNameText();
        else
            m_area = kApplyNoArea;
    }
    if (!(m_groups & kGroupPosition))
        m_position = creature.m_position;
    if (!(m_groups & kGroupSequence))
        m_sequence = creature.m_nSequence;
    if (!(m_groups & kGroupFacing))
        m_facing = creature.m_nDirection;
    if (!(m_groups & kGroupStateFlags))
        m_stateFlags = active.m_stateFlags;
    if (!(m_groups & kGroupPath)) {
        m_moveScale = creature.GetMoveScale();
        m_destination = creature.m_destination;
        // The nodes are copied so that the message has an array of its own, apart from the one the
        // creature is walking: ApplyPath may hand it to SetPath. Without an area or nodes the path
        // stays null with count 0.
        delete[] m_pPath;
        m_pPath = nullptr;
        m_nPathNodes = 0;
        m_nPathIndex = 0;
        if (creature.m_area != nullptr && creature.m_pPath != nullptr && creature.m_nPathNodes > 0) {
            m_pPath = new int32_t[size_t(creature.m_nPathNodes)];
            std::memcpy(m_pPath, creature.m_pPath, size_t(creature.m_nPathNodes) * sizeof(int32_t));
            m_nPathNodes = creature.m_nPathNodes;
            m_nPathIndex = creature.m_nPathIndex;
        }
    }
    if (!(m_groups & kGroupHitPoints)) {
        m_hitPoints = creature.m_baseStats.m_hitPoints;
        m_maxHitPoints = active.*SnapshotStats::kMaxHitPointsField;
    }
}

// Places the creature directly, without an action. Run uses it for a global creature that stands
// in no area, once the target area is loaded.
void CMessageSpriteUpdate::EnterArea(CVasGame& game, CGameSprite& creature, CGameArea& area)
{
    // At the open cell nearest the snapshot's position, lying in the back
    // list when it is a corpse that lies down.
    const CPoint cell = area.m_searchMap.FindNearestOpenCell(SearchCellOfPoint(m_position), creature.GetTerrainTable(),
                                                             ApplyPersonalSpace(creature), m_facing);
    // Run has already cleared the dead bit if the snapshot no longer carries it, so a revived
    // creature is not put in the back list.
    const bool corpse = (creature.m_baseStats.m_generalState & CGameSprite::kStateDead) &&
                        creature.m_pAnimation != nullptr && creature.m_pAnimation->CanLieDown();
    game.m_bMovingBetweenAreas = 1;
    if (creature.m_area != nullptr) {
        // Leaving is only half of a move here, so the delete-on-leave flag is held at 0 during the
        // removal and then restored.
        const uint8_t deleteOnLeave = creature.m_bDeleteOnLeave;
        creature.m_bDeleteOnLeave = 0;
        creature.RemoveFromArea();
        creature.m_bDeleteOnLeave = deleteOnLeave;
    }
    // Turns the cell into the pixel at its centre, cells being 16 by 12 pixels: cell (10, 5) gives
    // (168, 66).
    creature.AddToArea(&area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, corpse ? 1 : 0);
    game.m_bMovingBetweenAreas = 0;
    // Arriving, it has no facing of its own to turn from.
    creature.SetDirection(m_facing);
}

void CMessageSpriteUpdate::Run()
{
    // Only the copy of a creature another machine controls follows its
    // snapshot.
    CVasGame* game = GameGetGame();
    CGameSprite* creature = game != nullptr ? game->ResolveCreature(m_targetId, true) : nullptr;
    if (creature == nullptr || !GameInSession() || uint32_t(creature->m_controllerPlayer) == GameLocalPlayerId())
        return;
    // What the snapshot left out (groups that did not change) is taken from the
    // copy itself.
    CompleteFrom(*creature);

    if (ApplyIsNoArea(m_area)) {
        // Gone from every area on its controlling machine; the object
        // stays unless it is a global one that is to go.
        if (creature->m_area != nullptr) {
            game->m_bMovingBetweenAreas = 1;
            const uint8_t deleteOnLeave = creature->m_bDeleteOnLeave;
            if (!creature->m_bGlobal)
                creature->m_bDeleteOnLeave = 0;
            creature->RemoveFromArea();
            creature->m_bDeleteOnLeave = deleteOnLeave;
            game->m_bMovingBetweenAreas = 0;
            // The view follows the leader only if the removal left the visible area without party
            // members.
            CGameSprite* leader = ApplyPartyLeader(*game);
            ApplySwitchView(*game, leader != nullptr ? leader->m_area : nullptr);
        }
    } else {
        // A familiar stays with the party leader.
        if (ApplyIsFamiliar(*game, creature->m_id)) {
            // Area and position are replaced together and before the area lookup, so the rest of
            // Run works with the leader's place. In the leader's own area the snapshot's position
            // stands, and a leader in no area changes nothing.
            CGameSprite* leader = ApplyPartyLeader(*game);
            if (leader != nullptr && leader->m_area != nullptr) {
                const CString& leaderArea = leader->m_area->GetResourceNameText();
                if (leaderArea.CompareNoCase(m_area.GetString()) != 0) {
                    m_area = leaderArea;
                    m_position = leader->m_position;
                }
            }
        }
        // The area named and the state flags; a creature no longer dead loses
        // its dead state.
        CGameArea* area = ApplySnapshotArea(*game, *creature, m_area);
        creature->m_derivedStats.m_stateFlags = m_stateFlags;
        creature->m_derivedState = m_stateFlags;
        if ((creature->m_baseStats.m_generalState & CGameSprite::kStateDead) && !(m_stateFlags & CGameSprite::kStateDead))
            creature->m_baseStats.m_generalState &= ~CGameSprite::kStateDead;
        // Into the snapshot's area.
        if ((area == nullptr || area != creature->m_area) &&
            dimmResExists(m_area.GetString(), kApplyAreaResourceType)) {
            // Reached when the named area is not loaded or is not the copy's own, and its resource
            // exists. A name without a resource leaves the copy where it is.
            if (!creature->m_bGlobal) {
                // A loaded area takes it at once; another waits for it.
                creature->MoveToArea(m_area, m_position, 0, 0, 1, creature->m_position);
            } else if (creature->m_area != nullptr) {
                // The old actions are dropped first, and the move is executed at once rather than
                // left for a later turn, since the steps below look at the area the creature is
                // in.
                creature->ClearActions(0);
                creature->m_bInterruptRequested = 1;
                creature->SetCurrentAction(CAIAction(kApplyMoveToAreaAction, m_position, 0, m_area, CString()));
                creature->ExecuteAction();
                ApplySwitchView(*game, creature->m_area);
            } else {
                // If loading yields no area, the creature stays outside: the path is skipped
                // below, but the values are still applied.
                if (area == nullptr)
                    area = game->LoadArea(m_area, 255, 0, 0);
                if (area != nullptr)
                    EnterArea(*game, *creature, *area);
            }
        }
        if (creature->m_area != nullptr) {
            // The path it walks and its sequence.
            ApplyPath(*creature);
            // A changed speed recomputes the step toward the waypoint.
            if (creature->m_pAnimation != nullptr && m_moveScale != creature->m_pAnimation->GetMoveScale() &&
                creature->m_pPath != nullptr) {
                // The stored step was worked out for the old scale. This follows ApplyPath because
                // the waypoint may belong to a path set just now.
                creature->m_pAnimation->SetMoveScale(m_moveScale);
                creature->m_step = StepToward(creature->m_position, creature->m_nextNodePoint, m_moveScale);
            }
        }
        // The values: hit points, statistics, the rest of the snapshot.
        ApplyValues(*creature);
    }
    // The screen showing the character learns of the change.
    if (g_pTarvonPellix != nullptr)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            screen->OnCharacterUpdate(m_targetId);
    // These two belong to no group, so they are written for every snapshot that gets this far,
    // including one for no area, which skips ApplyValues.
    creature->m_derivedStats.*SnapshotStats::kStat60Field = m_stat60;
    creature->m_derivedStats.*SnapshotStats::kStat175Field = m_stat175;
}

// Chooses among four cases by whether the snapshot and the copy are walking. Differences of one
// search cell are tolerated, so that small lags do not make the creature jump. It relies on
// CompleteFrom having filled the position, path, sequence and hit points.
void CMessageSpriteUpdate::ApplyPath(CGameSprite& creature)
{
    const bool snapshotWalking = m_sequence == CGameSprite::kSeqWalk;
    const bool creatureWalking = creature.m_nSequence == CGameSprite::kSeqWalk;
    const bool alive = m_hitPoints > 0;
    const bool positionSent = (m_groups & kGroupPosition) != 0;
    const bool hasPath = m_pPath != nullptr && m_nPathNodes > 0;
    // The creature may adjust the sequence, so the one set can differ from the one in the
    // snapshot.
    auto setSequence = [&] {
        const uint8_t sequence = creature.AdjustAttackSequence(uint8_t(m_sequence));
        creature.SetSequence(sequence);
    };
    // The message drops its pointer before passing the nodes on, so it no longer refers to them.
    // The index is assigned after SetPath so that the snapshot's value is the one that remains.
    auto handOver = [&](int16_t index) {
        int32_t* nodes = m_pPath;
        const int16_t count = m_nPathNodes;
        m_pPath = nullptr;
        creature.SetPath(nodes, count);
        creature.m_nPathIndex = index;
        creature.SetWalkSoundForTerrain();
    };
    const CPoint creatureCell = SearchCellOfPoint(creature.m_position);
    const CPoint positionCell = SearchCellOfPoint(m_position);
    const CPoint snapshotEnd = ApplyPathEnd(m_pPath, m_nPathNodes, m_destination);
    if (!snapshotWalking && creatureWalking) {
        const CPoint creatureEnd = ApplyPathEnd(creature.m_pPath, creature.m_nPathNodes, creature.m_destination);
        // A copy about to end its walk within one cell of the snapshot's position may finish it.
        // With the end at (20, 10), a position in (21, 11) is 1 away and changes nothing; one in
        // (22, 10) is 2 away and stops the walk. If no position was sent, the copy's own cell is
        // compared and it stops where it stands.
        if (alive && GetChebyshevDistance(creatureEnd, positionCell) > 1) {
            setSequence();
            if (positionSent)
                creature.JumpToPoint(m_position, 0, 0, 0, 0);
            creature.SetTargetDirection(m_facing);
        }
    } else if (!snapshotWalking) {
        setSequence();
        if (alive) {
            // True only for the value 0xFFFF; the named groups together make just 0x0FFF and do
            // not count as everything.
            const bool everything = m_groups == kGroupsAll;
            // Jumps when the cells are two or more apart, or at any distance for a complete
            // snapshot, which also passes 1 as the last argument.
            if (!(GetChebyshevDistance(creatureCell, positionCell) < 2 && !everything))
                creature.JumpToPoint(m_position, 0, 0, 0, everything ? 1 : 0);
        }
        creature.SetTargetDirection(m_facing);
    } else if (creatureWalking) {
        const CPoint creatureEnd = ApplyPathEnd(creature.m_pPath, creature.m_nPathNodes, creature.m_destination);
        // When the path was not sent, CompleteFrom copied the creature's own, so the ends agree
        // and the walk goes on undisturbed. A sent path replaces it only if it ends more than one
        // cell away.
        if (GetChebyshevDistance(creatureEnd, snapshotEnd) > 1 && alive && hasPath) {
            if (positionSent)
                creature.JumpToPoint(m_position, 0, 0, 0, 0);
            setSequence();
            handOver(m_nPathIndex);
        }
    } else if (GetChebyshevDistance(creatureCell, snapshotEnd) >= 2 && alive && hasPath) {
        // Close to the start of a long path the creature walks it from
        // where it stands rather than jumping.
        const CPoint first = ApplyCellOfNode(m_pPath[0]);
        // With a first node in (5, 5) and an end in (9, 5), the path spans 4 cells; a creature in
        // (6, 5) is 1 from the start and so walks from there.
        const bool nearLongStart =
            GetChebyshevDistance(creatureCell, first) <= 1 && GetChebyshevDistance(first, snapshotEnd) > 2;
        // -1 keeps whatever index SetPath leaves. After a jump the snapshot's index applies, as
        // the creature then stands where the controller's does; an index at or past the end, such
        // as 8 with 8 nodes, is also carried over.
        int16_t index = -1;
        if (positionSent && !nearLongStart) {
            creature.JumpToPoint(m_position, 0, 0, 0, 0);
            index = m_nPathIndex;
        } else if (m_nPathIndex >= m_nPathNodes) {
            index = m_nPathIndex;
        }
        setSequence();
        const int16_t count = m_nPathNodes;
        int32_t* nodes = m_pPath;
        m_pPath = nullptr;
        creature.SetPath(nodes, count);
        if (index != -1)
            creature.m_nPathIndex = index;
        creature.SetWalkSoundForTerrain();
    }
}

// Hit points are written without a test because CompleteFrom supplied them if they were not sent;
// the other groups need their bit. Some values go to the derived statistics and others to the
// active ones.
void CMessageSpriteUpdate::ApplyValues(CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    CEffectiveStats& current = creature.m_derivedStats;
    CEffectiveStats& active = creature.GetActiveStats();
    creature.m_baseStats.m_hitPoints = m_hitPoints;
    current.*SnapshotStats::kMaxHitPointsField = m_maxHitPoints;
    if (m_groups & kGroupArmour)
        for (int i = 0; i < 5; ++i)
            current.*SnapshotStats::kArmourFields[i] = m_armour[i];
    if (m_groups & kGroupMiscellany) {
        creature.m_nConstitutionBonus = m_hitPointBonus;
        creature.m_bConstitutionBonusPending = m_bonusFeedback;
        // The first five entries go to statistics fields; the sixth is passed to
        // SetActiveImprisonment below.
        for (int i = 0; i < 5; ++i)
            active.*SnapshotStats::kMiscellanyFields[i] = m_misc[i];
        // A non-zero fifth entry halts the creature. This comes after Run has applied the
        // snapshot's move scale, so the 0 prevails.
        if (m_misc[4] != 0) {
            if (creature.m_pAnimation != nullptr)
                creature.m_pAnimation->SetMoveScale(0);
            creature.m_bMayMove = 0;
        } else {
            // A time stop does not hold its caster or a creature with the immunity field set.
            const bool timeFree = game == nullptr || !game->m_bTimeStop || game->m_nTimeStopCaster == creature.m_id ||
                                  active.*SnapshotStats::kTimeStopImmunityField != 0;
            // This only ever switches movement on. A creature flagged dead qualifies only while
            // its sequence is kSeqDie, which is why ApplyPath must have set the sequence already.
            if (active.*SnapshotStats::kCannotMoveField == 0 && !(active.m_stateFlags & kApplyStateCannotMove) &&
                timeFree &&
                (!(active.m_stateFlags & CGameSprite::kStateDead) || creature.m_nSequence == CGameSprite::kSeqDie))
                creature.m_bMayMove = 1;
        }
        creature.SetActiveImprisonment(m_misc[5]);
    }
    if (m_groups & kGroupAllegiance) {
        // Works on a copy of the type, so the fields other than these two keep their values when
        // it is set back.
        CAIObjectType type = creature.GetAIType();
        type.m_ea = m_ea;
        type.m_general = m_general;
        creature.SetAITypeAll(type, 0, 0);
        // An m_ea of 30 takes the creature off the global list; 29 does not.
        if (m_ea > 29 && game != nullptr)
            game->RemoveGlobalCreature(creature.m_id);
        // Written after SetAITypeAll, so the snapshot's live values stand whatever that call sets.
        creature.m_liveType.m_ea = m_liveEa;
        creature.m_liveType.m_general = m_liveGeneral;
        creature.m_bMoraleFailure = m_moraleFailure;
    }
    if (m_groups & kGroupIcons) {
        // A null list or a count of zero or less becomes 0, so a sent but empty list clears the
        // creature's icons.
        const size_t n = m_pIcons != nullptr && m_nIcons > 0 ? size_t(m_nIcons) : 0;
        bool same = creature.m_portraitIcons.size() == n;
        for (size_t i = 0; same && i < n; ++i)
            same = creature.m_portraitIcons[i].m_id == m_pIcons[i];
        // Order counts as well as content: 7, 3 against 3, 7 rebuilds the list, while an identical
        // one is left untouched.
        if (!same) {
            creature.m_portraitIcons.clear();
            for (size_t i = 0; i < n; ++i)
                creature.AddPortraitIcon(m_pIcons[i]);
        }
    }
    if (m_groups & kGroupSpellStates)
        std::memcpy(current.m_spellStates, m_spellStates, sizeof m_spellStates);
}

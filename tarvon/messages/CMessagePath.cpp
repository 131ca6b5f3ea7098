// What the path and sequence messages do where they run, and their wire
// forms: a found path handed to the creature on the machine that controls
// it, and an animation sequence.

#include "tarvon/messages/CMessageMovement.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/script/ScriptStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Area names on the wire are resource names.
constexpr uint32_t kMaxAreaName = 8;

// The creature's changed state goes to the other machines with its next
// snapshot; only the machine that controls it sends one.
void MarkChanged(CGameSprite& creature)
{
    if (!GameInSession() || uint32_t(creature.m_controllerPlayer) == GameLocalPlayerId())
        creature.m_bSyncWanted = 1;
}

CPoint CellOfNode(int32_t node)
{
    return CPoint(SearchNodeX(node), SearchNodeY(node));
}

// Where a path ends: the cell of its last node, or the destination's.
CPoint PathEnd(const int32_t* pNodes, int32_t nNodes, const CPoint& destination)
{
    return pNodes != nullptr && nNodes > 0 ? CellOfNode(pNodes[nNodes - 1]) : SearchCellOfPoint(destination);
}

} // namespace

CMessageSetPath::CMessageSetPath(int32_t startCell, const int32_t* pNodes, int16_t nNodes, int16_t nIndex,
                                 const CPoint& destination, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_startCell(startCell), m_destination(destination)
{
    if (pNodes != nullptr && nNodes >= 1) {
        m_pPath = new int32_t[size_t(nNodes)];
        std::memcpy(m_pPath, pNodes, size_t(nNodes) * sizeof(int32_t));
        m_nPathNodes = nNodes;
        m_nPathIndex = nIndex;
    }
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    if (game != nullptr && game->m_objectRegistry.GetShared(uint32_t(nTargetId), &target) ==
                               CGameObjectRegistry::kSuccess &&
        target != nullptr && target->m_area != nullptr)
        m_area = target->m_area->m_resourceName.GetResRefStr();
    else
        m_area = "NO_AREA";
}

void CMessageSetPath::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        const uint32_t length = std::min<uint32_t>(uint32_t(m_area.GetLength()), kMaxAreaName);
        writer.U8(uint8_t(length));
        writer.Bytes(static_cast<const char*>(m_area), length);
        writer.I32(m_startCell);
        const int16_t count = m_pPath != nullptr ? m_nPathNodes : 0;
        writer.U16(uint16_t(count));
        writer.U16(uint16_t(m_nPathIndex));
        writer.I32(m_destination.x);
        writer.I32(m_destination.y);
        for (int16_t i = 0; i < count; ++i)
            writer.I32(m_pPath[i]);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetPath::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t length = 0;
    char name[kMaxAreaName + 1] = {};
    uint16_t count = 0;
    uint16_t index = 0;
    if (!ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) || !reader.U8(length))
        return 0;
    if (length > kMaxAreaName)
        return reader.Refuse(CFrameRefusal::kOutOfRange, reader.GetOffset() - 1, length, "the area name's length");
    if (!reader.Bytes(name, length) || !reader.I32(m_startCell))
        return 0;
    const uint32_t countOffset = reader.GetOffset();
    if (!reader.U16(count) || !reader.U16(index) ||
        !reader.I32(m_destination.x) || !reader.I32(m_destination.y))
        return 0;
    const int16_t nodes = int16_t(count);
    // The nodes must all be in the frame before anything is allocated.
    if (nodes < 0 || reader.GetRemaining() < uint32_t(nodes) * 4)
        return reader.Refuse(CFrameRefusal::kPastEnd, countOffset, count, "a node count of");
    m_area = CString(name);
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPathNodes = nodes;
    m_nPathIndex = int16_t(index);
    if (nodes > 0) {
        m_pPath = new int32_t[size_t(nodes)];
        for (int16_t i = 0; i < nodes; ++i)
            reader.I32(m_pPath[i]);
    }
    return 1;
}

void CMessageSetPath::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    CVasGame* game = GameGetGame();
    if (creature == nullptr || creature->m_area == nullptr || game == nullptr ||
        game->GetLoadedArea(m_area) != creature->m_area)
        return;
    const bool session = GameInSession();
    if (session && uint32_t(creature->m_controllerPlayer) != GameLocalPlayerId() &&
        creature->m_nSequence == CGameSprite::kSeqWalk) {
        // Already walking there: the same path arriving again changes
        // nothing.
        const CPoint walking = PathEnd(creature->m_pPath, creature->m_nPathNodes, creature->m_destination);
        const CPoint asked = PathEnd(m_pPath, m_nPathNodes, m_destination);
        if (GetChebyshevDistance(walking, asked) <= 1)
            return;
    }
    const CPoint start = CellOfNode(m_startCell);
    if (SearchCellOfPoint(creature->m_position) != start) {
        // Outside a session the creature moved since the search: the path
        // no longer starts where it stands.
        if (!session)
            return;
        // The old path goes now: the jump would otherwise drop it through a
        // queued message that runs after the new path is taken.
        creature->ClearPath();
        creature->JumpToPoint(CPoint(start.x * SEARCH_CELL_WIDTH, start.y * SEARCH_CELL_HEIGHT), 0, 0, 0, 0);
    }
    int32_t* nodes = m_pPath;
    m_pPath = nullptr;
    creature->SetPath(nodes, m_nPathNodes);
    creature->m_nPathIndex = m_nPathIndex;
    creature->SetWalkSoundForTerrain();
    MarkChanged(*creature);
}

void CMessageSetSequence::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_sequence);
    writer.Take(out, outSize);
}

int32_t CMessageSetSequence::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) && reader.U8(m_sequence) ? 1 : 0;
}

void CMessageSetSequence::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // A change asked for before the body died (its round's swing or shot
    // posted in the pass whose blow felled it) would stand the dead up:
    // the dead keep to their fall and their lying.
    if (!creature->IsAlive() && m_sequence != CGameSprite::kSeqDie && m_sequence != CGameSprite::kSeqTwitch)
        return;
    m_sequence = creature->AdjustAttackSequence(m_sequence);
    creature->SetSequence(m_sequence);
    MarkChanged(*creature);
}

void CMessageDropPath::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    creature->ClearPath();
    creature->CancelPathSearch();
    if (creature->m_nSequence == CGameSprite::kSeqWalk)
        creature->SetSequence(CGameSprite::kSeqReady);
    MarkChanged(*creature);
}

// A creature entering and leaving areas, and what it takes from the area
// file's actor record.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>

namespace {

// Trigger posted when the party first sees a creature.
constexpr int16_t kTriggerSeen = 51;
// Auto-pause event of an enemy coming into sight.
constexpr uint32_t kAutoPauseEnemySighted = 128;
// Statistic that keeps a creature from being noticed.
constexpr int32_t kStatUnnoticed = 61;
constexpr uint32_t kStateUnseen = 0x10;
constexpr uint8_t kEnemyEA = 200;
constexpr int16_t kSeenTicks = 8;
// The dream script of the first character when it has none of its own.
constexpr const char* kFirstCharacterDreamScript = "PLAYER1D";
constexpr int kScriptResType = 1007;

bool InList(const CPtrList& list, int32_t id)
{
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

// The area variable counting living creatures of a GENDER value, or null.
const char* ExtraCountName(uint8_t gender)
{
    switch (gender) {
    case 8:
        return "EXTRACOUNT";
    case 10:
        return "EXTRACOUNT2";
    case 11:
        return "EXTRACOUNT3";
    case 12:
        return "EXTRACOUNT4";
    case 13:
        return "EXTRACOUNT5";
    case 14:
        return "EXTRACOUNT6";
    case 15:
        return "EXTRACOUNT7";
    case 16:
        return "EXTRACOUNT8";
    case 17:
        return "EXTRACOUNT9";
    case 18:
        return "EXTRACOUNT10";
    default:
        return nullptr;
    }
}

} // namespace

bool CGameSprite::IsActive() const
{
    return m_bActiveNow && m_bActive && m_bActiveAI;
}

bool CGameSprite::IsPartyMember() const
{
    CVasGame* game = GameGetGame();
    return game && game->GetPortraitSlot(m_id) != -1;
}

void CGameSprite::AddToSearchMap(int32_t bOnlyWhenReadd)
{
    if (!m_bInSearchMap && (!bOnlyWhenReadd || m_bSearchMapRestore) && m_area) {
        m_area->m_searchMap.AddCreature(SearchCellOfPoint(m_position), GetFootprintSize(), m_bBumpable);
        m_bInSearchMap = 1;
    }
    m_bSearchMapRestore = 0;
}

void CGameSprite::RemoveFromSearchMap()
{
    if (m_bInSearchMap && m_area) {
        m_area->m_searchMap.RemoveCreature(SearchCellOfPoint(m_position), GetFootprintSize(), m_bBumpable);
        m_bInSearchMap = 0;
        m_bSearchMapRestore = 1;
    } else {
        m_bSearchMapRestore = 0;
    }
}

void CGameSprite::CheckSeenByParty()
{
    CGameArea* area = m_area;
    const bool alive = IsAlive() != 0;
    if (GetActiveStats().GetStat(kStatUnnoticed) == 0 && area &&
        !(alive && (area->m_visibility.HasViewer(m_id) || IsFlat()))) {
        CVasGame* game = GameGetGame();
        CGameSprite* seer = nullptr;
        for (int32_t slot = 0; game && slot < CAreaVisibilityMap::kViewerSlots && !seer; ++slot) {
            const int32_t id = area->m_visibility.GetViewer(slot);
            CGameObject* object = nullptr;
            if (id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
                continue;
            CGameSprite* viewer = object && object->GetObjectType() == kTypeCreature
                                      ? static_cast<CGameSprite*>(object)
                                      : nullptr;
            if (!viewer || viewer->m_area != area || !viewer->IsAlive())
                continue;
            if (area->HasLineOfSight(m_position, viewer->m_position, m_visibleTerrainTable, 1,
                                     viewer->m_nVisibleDistance))
                seer = viewer;
        }
        if (!seer)
            return;
        if (!m_bSeen && m_aiObjectType.m_ea >= kEnemyEA && alive && !(m_derivedState & kStateUnseen)) {
            if (area->m_nVisibleEnemies == 0)
                seer->AutoPause(kAutoPauseEnemySighted);
            ++area->m_nVisibleEnemies;
            m_bSeen = 1;
        }
        if (m_subclassCounter == 0) {
            m_bSeenOnce = 1;
            GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerSeen, 0), m_id, seer->m_id));
        }
    }
    m_subclassCounter = kSeenTicks;
}

void CGameSprite::AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    CVasGame* game = GameGetGame();
    // A familiar coming from nowhere forgets its orders.
    if (!m_area && game && InList(game->m_lstFamiliars, m_id))
        ClearActions(0);
    // The base entry, once more with the list position cleared.
    CGameObject::AddToArea(area, point, height, listType);
    if (!m_area) {
        SetListPosition(nullptr);
        CGameObject::AddToArea(area, point, height, listType);
    }
    EnterAreaSteps(listType, false);
    m_lastTriggerPoint = m_position;
}

// What entering changes in the area, after the base entry or a placement:
// the position copies, sight, markers and footprint, sounds, the party's
// view, the counters and the announcement.
void CGameSprite::EnterAreaSteps(uint8_t listType, bool placement)
{
    CVasGame* game = GameGetGame();
    // Position copies.
    SyncExactPosition();
    m_lastPosition = m_position;
    m_lastVisibilityPoint = m_position;
    if (!m_area)
        return;
    const bool active = IsActive();
    // The party may see it come in.
    if (active)
        CheckSeenByParty();
    // Selection markers, footprint and the lying mark.
    if (active) {
        if (listType == DRAW_LIST_BACK) {
            if (m_derivedState & kStateSleeping) {
                AddToSearchMap(0);
                m_area->AddToMarkers(m_id);
            } else {
                m_area->SetCellMark(m_position);
            }
        } else if (listType == DRAW_LIST_FRONT) {
            if (IsAlive())
                m_area->AddToMarkers(m_id);
            AddToSearchMap(0);
        }
    }
    // Sounds bound to the area; the looping sequence sound.
    SetSoundChannels();
    CSound& sequence = Sounds().m_sequenceSound;
    const char* loop = m_pAnimation ? m_pAnimation->GetWalkSoundAlt() : "";
    if (IsSoundGateOpen() && loop && *loop) {
        sequence.SetResRef(CResRef(loop));
        sequence.SetLooping(1);
        Sounds().PlaySequenceSound(m_position.x, m_position.y, m_height);
    } else {
        Sounds().StopSequenceSound();
    }
    // Remembered after it leaves, for scripts asking where it is.
    if (!placement)
        m_areaName = m_area->m_resourceName;
    // A party member looks through the area's fog and marks the area
    // visited; another creature counts by its actor value. A member placed
    // by another machine looks only where it is its own or the game is not
    // placing for another machine.
    const bool memberHere =
        !placement || !(game && game->m_bRemoteRegistration2) || !GameInSession() || CVasGame::IsControlledHere(this);
    if (IsPartyMember()) {
        if (memberHere) {
            if (IsAlive())
                m_area->m_visibility.AddViewer(m_position, m_id, m_visibleTerrainTable, m_nVisibleDistance >> 5);
            m_area->m_nPartyCount = m_area->m_nPartyCount == 255 ? 1 : uint8_t(m_area->m_nPartyCount + 1);
        }
        // The first visit makes the area the one the party last entered.
        if (game && game->m_worldMap.MarkAreaVisited(0, m_area->m_resourceName)) {
            game->m_currentArea = m_area->m_resourceName;
            game->m_nCurrentAreaValue = -1;
        }
    } else if (m_actorValue == 1 && IsAlive()) {
        ++m_area->m_nCreatureCount;
    }
    // The other players learn of it, unless it came from one of them.
    bool announce = !(game && (game->m_bRemoteRegistration || game->m_bApplyingSpriteUpdate));
    if (game && game->m_bRemoteRegistration2 && (placement || game->m_bRemoteRegistration2Announces != 1))
        announce = false;
    if (CGameMessenger* messenger = announce ? GameGetMessenger() : nullptr) {
        const std::vector<uint8_t> data = BuildAnnounceData();
        messenger->SendObjectAdd(uint32_t(m_id), GetObjectType(), data.data(), uint32_t(data.size()));
    }
    if (announce && GameInSession() && m_bLocal)
        GamePostMessage(new CMessageSpriteUpdate(m_id));
    // Its statistics are worked out again in the new area.
    m_bStatsChanged = 1;
}

uint8_t CGameSprite::GetEntryListType() const
{
    if ((m_derivedState & kStateDead) != 0 && m_pAnimation && m_pAnimation->CanLieDown())
        return DRAW_LIST_BACK;
    return m_pAnimation ? m_pAnimation->GetListType() : uint8_t(DRAW_LIST_FRONT);
}

std::vector<uint8_t> CGameSprite::BuildAnnounceData() const
{
    std::vector<uint8_t> data;
    char name[9] = {};
    std::memcpy(name, m_resRef.GetResRef(), 8);
    const size_t nameLength = std::strlen(name);
    // A creature made by another object, from embedded data, is named by
    // that object's controller pair.
    const CGameObject* source = nullptr;
    if (m_bHasSourceObject && name[0] == '*') {
        CVasGame* game = GameGetGame();
        CGameObject* object = nullptr;
        if (game && game->m_objectRegistry.GetShared(uint32_t(m_sourceObjectId), &object) ==
                        CGameObjectRegistry::kSuccess)
            source = object;
        if (!source)
            source = this;
        data.push_back(255);
        auto put32 = [&data](int32_t value) {
            for (int i = 0; i < 4; ++i)
                data.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        };
        put32(source->m_controllerObjectId);
        put32(source->m_controllerPlayer);
    } else {
        data.push_back(uint8_t(nameLength));
        for (size_t i = 0; i < nameLength; ++i)
            data.push_back(uint8_t(i == 0 && name[0] == '*' ? m_nameFirstLetter : name[i]));
    }
    char areaName[9] = {};
    if (m_area)
        std::memcpy(areaName, m_area->m_resourceName.GetResRef(), 8);
    const size_t areaLength = std::strlen(areaName);
    data.push_back(uint8_t(areaLength));
    data.insert(data.end(), areaName, areaName + areaLength);
    for (int32_t value : {m_position.x, m_position.y})
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    data.push_back(m_startType.m_ea);
    return data;
}

void CGameSprite::RemoveFromArea()
{
    // A creature in no area has nothing to leave.
    CGameArea* area = m_area;
    if (!area)
        return;
    CVasGame* game = GameGetGame();
    const bool alive = IsAlive() != 0;
    // The creature linked to it and the visual effect it carries.
    ReleaseLinkedCreature();
    ReleaseVisualEffect();
    // Its viewpoints go with it, and the world screen stops showing
    // this creature's dialogs.
    area->RemoveClairvoyance(m_id);
    ReleaseWorldDialog();
    // Areas count some kinds of living creatures in variables.
    if (alive) {
        const char* variable = ExtraCountName(GetAIType().m_gender);
        CGameArea* loaded = variable && game ? game->GetLoadedArea(area->m_resourceName.GetResRefStr()) : nullptr;
        if (loaded && (!GameInSession() || m_bLocal) && loaded->m_variables.Find(CString(variable)))
            GamePostMessage(new CMessageSetVariable(area->m_resourceName.GetResRefStr(), CString(variable), -1, 1, m_id,
                                         m_id));
    }
    // Its blood sprays end here.
    while (!m_lstBlood.IsEmpty())
        delete m_lstBlood.RemoveHead();
    // Sounds and walking stop.
    if (m_pSounds)
        m_pSounds->StopSequenceSound();
    CancelPathSearch();
    if (m_nSequence == kSeqWalk)
        SetSequence(kSeqReady);
    if (m_nBumpReturnTimer) {
        SetSequence(kSeqReady);
        m_nBumpReturnTimer = 0;
        m_bumpHomeCell = CPoint(-1, -1);
    }
    // Counters.
    if (m_bSeen) {
        m_bSeen = 0;
        --area->m_nVisibleEnemies;
    }
    if (m_bCounted) {
        m_bCounted = 0;
        --area->m_nCountedCreatures;
    }
    // Its sight leaves with it.
    LeaveViewerSlot(area, alive);
    // No path, facing settled; the game stops keeping it as one of its
    // creatures of the world.
    ClearPath();
    m_nTargetDirection = m_nDirection;
    if (game)
        game->RemoveGlobalCreature(m_id);
    // Markers, footprint and the lying mark.
    LeaveMarkers(area, alive);
    // A global creature keeps its place for when it comes back; any
    // other goes, unless asked to stay.
    if (m_bGlobal) {
        const CPoint kept = m_position;
        const int32_t keptHeight = m_height;
        CGameObject::RemoveFromArea();
        m_position = kept;
        DrawOrderRenew();
        m_height = keptHeight;
        if (GameInSession() && m_bLocal)
            GamePostMessage(new CMessageSpriteUpdate(m_id));
    } else {
        if (m_actorValue == 1 && alive)
            --area->m_nCreatureCount;
        CGameObject::RemoveFromArea();
        if (m_bDeleteOnLeave) {
            if (game && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
                delete this;
            return;
        }
    }
    // A creature asked to forget its orders on leaving does so.
    if (m_bClearActionsOnLeave)
        ClearActions(0);
}

void CGameSprite::LeaveViewerSlot(CGameArea* area, bool alive)
{
    if (!area->m_visibility.HasViewer(m_id))
        return;
    if (alive)
        area->m_visibility.RemoveViewer(m_position, m_id, m_nVisibleDistance >> 5, 1);
    if (IsPartyMember() && area->m_nPartyCount != 0 && area->m_nPartyCount != 255)
        --area->m_nPartyCount;
}

void CGameSprite::LeaveMarkers(CGameArea* area, bool alive)
{
    if (!IsActive())
        return;
    if (m_drawListType == DRAW_LIST_FRONT) {
        if (alive)
            area->RemoveFromMarkers(m_id);
        RemoveFromSearchMap();
    } else if (m_drawListType == DRAW_LIST_BACK) {
        if (m_derivedState & kStateSleeping) {
            area->RemoveFromMarkers(m_id);
            RemoveFromSearchMap();
        } else {
            area->ClearCellMark(m_position);
        }
    }
}

void CGameSprite::MoveSight()
{
    if (m_area && m_area->m_visibility.HasViewer(m_id)) {
        m_area->m_visibility.MoveViewer(m_lastVisibilityPoint, m_position, m_id, m_visibleTerrainTable,
                                        m_nVisibleDistance >> 5, m_bForceViewRefresh);
        m_bForceViewRefresh = 0;
    }
    m_lastVisibilityPoint = m_position;
}


void CGameSprite::FinishAreaLoad()
{
    if (m_baseStats.m_generalState & kStateSavedInactive) {
        m_baseStats.m_generalState &= ~kStateSavedInactive;
        m_bStatsChanged = 1;
        if (m_bActive && !IsPartyMember()) {
            // It entered the area as an active creature: what an inactive
            // one does not hold (markers, footprint, lying mark) goes first.
            if (m_area)
                LeaveMarkers(m_area, IsAlive() != 0);
            m_bActive = 0;
            GamePostMessage(new CMessageSetActive(false, m_id, m_id));
        }
    }
    CVasGame* game = GameGetGame();
    if (game && m_pDreamScript == nullptr && game->m_characters[0] == m_id
        && dimmResExists(kFirstCharacterDreamScript, kScriptResType))
        SetDreamScript(CResRef(kFirstCharacterDreamScript));
}


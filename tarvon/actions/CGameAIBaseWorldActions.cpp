// Actions carried out inside the dispatcher on areas and the world around
// them: exploration, weather, music, map notes, area flags, rest
// encounters, area scripts, the master area, moving the party or the
// ground piles elsewhere, and the world map. None resolves a target; the
// caller's area is the area of the object carrying out the action.

#include "pellix/base/PellixLog.h"
#include "pellix/res/C2DATable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"

#include <utility>

namespace {

// An area's type flag word carries this bit, 0x80, for action 321, which sets or clears it and
// leaves the other bits as they are.
constexpr uint16_t kWorldRestIndoors = 0x80;
constexpr uint16_t kWorldWeatherRain = 1;
constexpr uint16_t kWorldStormValue = 8;
constexpr uint32_t kWorldStormTint = 0xFFFFFF;
constexpr int16_t kWorldStormSteps = 8;
constexpr int16_t kWorldBattleSong = 3;
constexpr int32_t kWorldSongStartKind = 3;
// ChangeAreaFlagWord hands this value and the major byte below straight to the network's send
// call, because its message does not go through GamePostMessage.
constexpr uint32_t kWorldDirectSend = 768;
constexpr uint8_t kWorldMessageMajor = 'C';

// Map notes of the visible area, or of an area script owner's own area.
CGameArea* NoteArea(const CGameAIBase& caller, CVasGame& game)
{
    // A script owner that has no area falls through to the visible area, and that too may be null,
    // so callers test the result before they touch the note list.
    if (caller.GetObjectType() == OBJECT_AREA_SCRIPT && caller.m_area != nullptr)
        return caller.m_area;
    return game.GetVisibleArea();
}

} // namespace

// Runs the current action in a single step, choosing the work by its id. Some cases change the
// area or the game at once, while others post a message carrying this object's id as both sender
// and target. A case that finds no area, master area or mixer does nothing and still reports
// STEP_FINISHED, so a script is not held up by it. STEP_FAILED comes from a missing game, a
// missing name in action 310, or the master area lookup. An id with no case here gets the answer
// of ActionNotImplemented.
int16_t CGameAIBase::RunWorldAction()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const int32_t p1 = m_curAction.m_int1;
    const int32_t p2 = m_curAction.m_int2;
    // Both names are references into the current action, not copies, so they hold only while that
    // action stays in place.
    const CString& name1 = m_curAction.m_name1;
    const CString& name2 = m_curAction.m_name2;
    // Without an area the name stays a default CResRef, and the cases that send it post their
    // message all the same.
    const CResRef areaName = m_area != nullptr ? m_area->m_resourceName : CResRef();
    const uint32_t now = game->m_worldTime.GetCurrentTime();
    switch (m_curAction.m_actionId) {
    case 64:
        if (m_area != nullptr)
            m_area->m_visibility.ClearExplored();
        break;
    case 65:
        GamePostMessage(new CMessageExploreArea(areaName.GetResRefStr(), m_id, m_id));
        break;
    case 67:
        // Weather is set on the master area, not on the caller's own. Only the low byte of the
        // first integer counts, so 0x0102 is passed as 2.
        if (CGameArea* master = game->m_pMasterArea)
            master->m_weather.SetWeather(master, now, uint16_t(p1 & 0xFF));
        break;
    case 344:
        // The storm has two independent parts: rain and fade need a master area, while the weather
        // state below needs only the world screen. Either can happen without the other.
        if (CGameArea* master = game->m_pMasterArea) {
            master->m_weather.SetWeather(master, now, kWorldWeatherRain);
            master->SetFade(kWorldStormSteps, kWorldStormSteps, kWorldStormTint);
        }
        if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
            g_pTarvonPellix->m_pScreenWorld->m_nWeatherState = kWorldStormValue;
        break;
    case 185:
        return SetMasterAreaFromTable();
    case 275:
        if (m_area != nullptr)
            m_area->SetSong(kWorldBattleSong, 3, 1);
        break;
    case 317:
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->StartSong(p1 & 0xFFFF, kWorldSongStartKind, 0);
        if (CGameArea* visible = game->GetVisibleArea()) {
            // The upkeep then takes the song as started and waits no more.
            visible->m_musicStarted = 1;
            visible->m_musicDelay = 0;
        }
        break;
    case 187:
        // The arguments swap places here: the second integer goes first, and the first follows,
        // cut to a byte. Action 359 does the same after the area name.
        GamePostMessage(new CMessageStartSong(p2, uint8_t(p1), m_id, m_id));
        break;
    case 359:
        GamePostMessage(new CMessageSetMusic(areaName, p2 & 0xFF, uint8_t(p1), m_id, m_id));
        break;
    case 308:
        if (CGameArea* area = NoteArea(*this, *game))
            area->m_noteList.AddNote(p1, uint8_t(p2), m_curAction.m_point, true);
        break;
    case 328:
        if (CGameArea* area = NoteArea(*this, *game))
            area->m_noteList.RemoveNote(p1, m_curAction.m_point);
        break;
    case 321:
        if (m_area != nullptr) {
            // The whole word is read and written back so that only bit 0x80 moves: 0x05 becomes
            // 0x85 for a nonzero first integer, and 0x85 becomes 0x05 again for zero.
            const uint16_t flags = m_area->GetAreaTypeFlags();
            m_area->SetAreaTypeFlags(p1 != 0 ? flags | kWorldRestIndoors : flags & ~kWorldRestIndoors);
        }
        break;
    case 330:
        if (m_area != nullptr)
            m_area->SetAreaTypeFlags(m_area->GetAreaTypeFlags() | uint16_t(p1));
        break;
    case 331:
        // The cast comes before the complement, so only bits within the low sixteen of the integer
        // can be cleared. With flags 0x0F and 0x03 given, 0x0C remains.
        if (m_area != nullptr)
            m_area->SetAreaTypeFlags(m_area->GetAreaTypeFlags() & ~uint16_t(p1));
        break;
    case 332:
    case 333:
        ChangeAreaFlagWord(m_curAction.m_actionId == 332);
        break;
    case 314:
    case 315:
        // Both ids share one message, told apart by its third argument: 1 for action 314 and 0 for
        // 315.
        GamePostMessage(new CMessageSetRestEncounterProbability(
            areaName, uint8_t(p1), m_curAction.m_actionId == 314 ? 1 : 0, m_id, m_id));
        break;
    case 352:
        GamePostMessage(new CMessageSetAreaScript(CResRef(name1), p1 & 0xFFFF, m_id, m_id));
        break;
    case 357:
        GamePostMessage(new CMessageForceRandomEncounter(CResRef(name1), name2, m_id, m_id));
        break;
    case 310:
        // A move needs both names; if either is empty the action fails before the party is
        // touched.
        if (name1.IsEmpty() || name2.IsEmpty())
            return STEP_FAILED;
        game->MovePartyToEntrance(name1, name2, m_curAction.m_point, m_id);
        break;
    case 264:
        if (m_area != nullptr)
            m_area->MoveGroundPilesToArea(name1, m_curAction.m_point);
        break;
    case 365:
        if (m_area != nullptr)
            m_area->MarkGroundPilesToLeave();
        break;
    case 347:
        game->m_worldMap.SetLinkValue(CResRef(name1), CResRef(name2), uint32_t(p1));
        break;
    case 367:
        GamePostMessage(new CMessageSetWorldmap(CResRef(name1).GetResRefStr().GetString(), m_id, m_id));
        break;
    case 372:
        GamePostMessage(new CMessageSetCampaign(CResRef(name1), m_id, m_id));
        break;
    case 373:
    case 374:
        GamePostMessage(new CMessageSetWorldmapAreaFlag(CResRef(name1).GetResRefStr().GetString(), uint32_t(p1),
                                                        m_curAction.m_actionId == 373 ? 1 : 0, m_id, m_id));
        break;
    default:
        return ActionNotImplemented(m_curAction.m_actionId);
    }
    return STEP_FINISHED;
}

// Makes an area the master area if its name is found in the MastArea table and the area is already
// loaded. RunWorldAction calls this after its own test for a game, so the pointer is used here
// without another.
int16_t CGameAIBase::SetMasterAreaFromTable()
{
    CVasGame* game = GameGetGame();
    const CString& name = m_curAction.m_name1;
    C2DATable masters;
    masters.Load(CResRef("MastArea"));
    std::pair<int, int> at;
    if (name.IsEmpty() || !masters.Find(name.GetString(), at, true)) {
        // A diagnostic for the script's author only; nothing is shown.
        PellixLog("%s: That's no master area, that's my wife!\n", name.GetString());
        return STEP_FAILED;
    }
    // This only looks the area up and tests for null; on failure the previous master area stays in
    // place.
    CGameArea* area = game->GetLoadedArea(name);
    if (area == nullptr)
        return STEP_FAILED;
    game->m_pMasterArea = area;
    return STEP_FINISHED;
}

// Sets or clears the given bits in the area's flag word for actions 332 and 333. In multiplayer
// the host also sends the change to the others; a machine that is not hosting changes only its own
// area.
void CGameAIBase::ChangeAreaFlagWord(bool set)
{
    const uint32_t bits = uint32_t(m_curAction.m_int1);
    CNetwork* network = GameGetNetwork();
    if (network != nullptr && network->IsMultiplayer() && network->IsHosting()) {
        // The others are told directly, before this machine changes its own.
        CMessageSetAreaFlag message(bits, set ? 1 : 0, m_id, m_id);
        // Marshal fills in the buffer and its size. The buffer belongs to this function, which
        // frees it once the send call has returned.
        uint8_t* frame = nullptr;
        uint32_t size = 0;
        message.Marshal(&frame, &size);
        CString player;
        // With no local slot the name is left empty, and the message is still sent.
        if (network->m_nLocalSlot >= 0)
            network->GetPlayerName(network->m_nLocalSlot, player);
        network->SendMessage(player, kWorldDirectSend, kWorldMessageMajor, uint8_t(CMessageSetAreaFlag::kSubtype),
                             frame, size);
        delete[] frame;
    }
    if (m_area != nullptr) {
        // With flags 5 and bits 3, setting gives 7 and clearing gives 4.
        const uint32_t flags = m_area->GetAreaFlags();
        m_area->SetAreaFlags(set ? flags | bits : flags & ~bits);
    }
}

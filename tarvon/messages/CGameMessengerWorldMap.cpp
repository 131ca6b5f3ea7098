// The world map in a session: the host's open and closed status ('m','s':
// open byte, opener's player id, direction), a client's closing of the map
// it opened ('m','c', no payload), a client's journey request ('m','Q') and
// the host's journey for every machine ('m','a'), both as: name length and
// area name, link index, entry length and entry name, direction, encounter
// byte and travel time. A client asks the host to open the map for a
// journey ('m','r': the direction).

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kJourneyNameMost = 8;
constexpr uint32_t kJourneyEntryMost = 32;

bool WorldMapInSession(const CNetwork* network)
{
    return network != nullptr && network->IsMultiplayer();
}

CScreenWorldMap* WorldMapScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorldMap : nullptr;
}

bool WorldMapActive()
{
    CTarvonPellix* app = g_pTarvonPellix;
    return app != nullptr && app->m_pScreenWorldMap != nullptr
           && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenWorldMap);
}

// The opener is kept by the world screen too, where a player's leaving
// hands it over to the host.
void KeepWorldMapOpener(uint32_t opener)
{
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->m_nWorldMapPlayerId = int32_t(opener);
}

void BuildJourney(uint8_t* payload, uint32_t& size, const CResRef& area, int32_t link, const CString& entry,
                  int16_t direction, uint8_t encounter, uint32_t time)
{
    // A name of eight characters has no terminator in its field.
    const CString name = area.GetResRefStr();
    const uint32_t n = uint32_t(std::min<int>(name.GetLength(), int(kJourneyNameMost)));
    const uint32_t m = uint32_t(std::min<int>(entry.GetLength(), int(kJourneyEntryMost)));
    uint32_t at = 0;
    payload[at++] = uint8_t(n);
    std::memcpy(payload + at, name.GetString(), n);
    at += n;
    std::memcpy(payload + at, &link, 4);
    at += 4;
    payload[at++] = uint8_t(m);
    std::memcpy(payload + at, entry.GetString(), m);
    at += m;
    std::memcpy(payload + at, &direction, 2);
    at += 2;
    payload[at++] = encounter;
    std::memcpy(payload + at, &time, 4);
    at += 4;
    size = at;
}

struct Journey {
    CResRef area;
    int32_t link = -1;
    CString entry;
    int16_t direction = 0;
    uint8_t encounter = 0;
    int32_t time = 0;
};

// False, with a line naming the packet, when the frame is cut short or a
// name is longer than its field.
bool ReadJourney(const char* packet, const uint8_t* frame, uint32_t length, Journey& out)
{
    CMessageFrameReader reader(frame, length);
    uint8_t n = 0, m = 0;
    char name[kJourneyNameMost + 1] = {};
    char entry[kJourneyEntryMost + 1] = {};
    bool fits = reader.U8(n) && n <= kJourneyNameMost && reader.Bytes(name, n) && reader.I32(out.link)
                && reader.U8(m) && m <= kJourneyEntryMost && reader.Bytes(entry, m) && reader.I16(out.direction)
                && reader.U8(out.encounter) && reader.I32(out.time);
    if (!fits) {
        PellixLog("World map %s of %u bytes: cut short or a name too long; dropped\n", packet, unsigned(length));
        return false;
    }
    out.area = CResRef(name);
    out.entry = CString(entry);
    return true;
}

// Whether the name is an area of the first map or one of its links'
// encounter areas: a journey goes nowhere else.
bool IsJourneyArea(CVasGame& game, const CResRef& name)
{
    CWorldMap& map = game.m_worldMap;
    uint32_t index = 0;
    if (map.FindArea(0, name, index))
        return true;
    for (uint32_t i = 0; i < map.GetLinkCount(0); ++i)
        if (const CWorldMapLink* link = map.GetLink(0, i))
            for (const auto& encounter : link->m_encounters)
                if (CResRef(encounter).IsValid() && CResRef(encounter) == name)
                    return true;
    return false;
}

// The journey on this machine, as the host's and the clients' handlers
// carry it out.
void RunJourney(const Journey& journey)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    CScreenWorldMap* map = WorldMapScreen();
    if (app == nullptr || game == nullptr || map == nullptr)
        return;
    game->m_currentArea = journey.area;
    game->m_nCurrentAreaValue = journey.link;
    map->Travel(journey.area, journey.entry, journey.direction, journey.encounter, uint32_t(journey.time));
    map->EndWorldMap(0);
    map->m_bWaitingForHost = 0;
    app->SelectEngine(app->m_pScreenWorld);
    if (journey.encounter)
        CScreenWorldMap::ShowEncounterText();
}

} // namespace

bool CGameMessenger::RequestTravel(const CResRef& area, int32_t link, const CString& entry, int16_t direction,
                                   uint8_t encounter, uint32_t time)
{
    if (!WorldMapInSession(m_pNetwork) || m_pNetwork->IsHosting() || m_pNetwork->GetHostPlayerID() == 0)
        return false;
    uint8_t payload[13 + kJourneyNameMost + kJourneyEntryMost];
    uint32_t size = 0;
    BuildJourney(payload, size, area, link, entry, direction, encounter, time);
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'm', 'Q', payload, size);
}

bool CGameMessenger::SendTravel(const CResRef& area, int32_t link, const CString& entry, int16_t direction,
                                uint8_t encounter, uint32_t time)
{
    if (!WorldMapInSession(m_pNetwork) || !m_pNetwork->IsHosting())
        return false;
    uint8_t payload[13 + kJourneyNameMost + kJourneyEntryMost];
    uint32_t size = 0;
    BuildJourney(payload, size, area, link, entry, direction, encounter, time);
    m_pNetwork->SendPacket(0, 'm', 'a', payload, size);
    return true;
}

bool CGameMessenger::OnTravelRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    Journey journey;
    if (!ReadJourney("journey request 'm','Q'", frame, length, journey))
        return false;
    CVasGame* game = GameGetGame();
    if (game == nullptr || WorldMapScreen() == nullptr)
        return false;
    // Only the player who opened the map picks the journey, and only to a
    // place of the map: anyone else could move the party anywhere and
    // every machine's clock with it.
    const uint32_t sender = m_pNetwork->GetPlayerID(senderSlot);
    // A refused player is told the map is closed, so that its map stops
    // waiting for a journey that will not come.
    auto refuse = [this, sender] {
        const uint8_t closed[9] = {};
        m_pNetwork->SendPacket(sender, 'm', 's', closed, sizeof closed);
        return false;
    };
    if (!WorldMapActive() || WorldMapScreen()->GetEngineState() != CScreenWorldMap::kModeTravel) {
        PellixLog("World map journey request from player %u refused: the map is not open for a journey\n", sender);
        return refuse();
    }
    if (m_nWorldMapOpener == 0 || sender != m_nWorldMapOpener) {
        PellixLog("World map journey request from player %u refused: the map was opened by player %u\n", sender,
                  m_nWorldMapOpener);
        return refuse();
    }
    if (!IsJourneyArea(*game, journey.area)) {
        PellixLog("World map journey request to %s refused: no area of the world map\n", journey.area.GetResRefStr().GetString());
        return refuse();
    }
    // The link and the time are the client's word: the link must be one of
    // the map's, and the time no longer than the route's own (an encounter
    // stops on the route to its link's far end), since it advances every
    // machine's clock.
    CWorldMap& worldMap = game->m_worldMap;
    if (journey.link < -1 || (journey.link >= 0 && uint32_t(journey.link) >= worldMap.GetLinkCount(0))) {
        PellixLog("World map journey request to %s refused: link %d is not on the map\n",
                  journey.area.GetResRefStr().GetString(), int(journey.link));
        return refuse();
    }
    int32_t most = -1;
    uint32_t index = 0;
    if (journey.encounter == 0 && worldMap.FindArea(0, journey.area, index))
        most = WorldMapScreen()->GetTravelTime(int32_t(index));
    else if (const CWorldMapLink* link = journey.link >= 0 ? worldMap.GetLink(0, uint32_t(journey.link)) : nullptr)
        most = WorldMapScreen()->GetTravelTime(int32_t(link->m_nTarget));
    if (journey.time < 0 || journey.time > most) {
        PellixLog("World map journey request to %s refused: time %d is not within the route's %d\n",
                  journey.area.GetResRefStr().GetString(), int(journey.time), int(most));
        return refuse();
    }
    game->m_sLastSaveName = game->GetSaveGameName(game->m_bExpansionCampaign ? 3 : 0, 0);
    game->SaveGame(1, false, true, false);
    // One journey per opening: the map closes with it.
    m_nWorldMapOpener = 0;
    KeepWorldMapOpener(0);
    RunJourney(journey);
    return true;
}

bool CGameMessenger::OnTravel(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    Journey journey;
    if (!ReadJourney("journey 'm','a'", frame, length, journey))
        return false;
    RunJourney(journey);
    return true;
}

bool CGameMessenger::SendWorldMapStatus(uint8_t open, int32_t openerId, int32_t direction)
{
    if (!WorldMapInSession(m_pNetwork) || !m_pNetwork->IsHosting())
        return false;
    m_nWorldMapOpener = open ? uint32_t(openerId) : 0;
    KeepWorldMapOpener(m_nWorldMapOpener);
    uint8_t payload[9];
    payload[0] = open;
    std::memcpy(payload + 1, &openerId, 4);
    std::memcpy(payload + 5, &direction, 4);
    m_pNetwork->SendPacket(0, 'm', 's', payload, sizeof payload);
    return true;
}

bool CGameMessenger::OnWorldMapStatus(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CMessageFrameReader reader(frame, length);
    uint8_t open = 0;
    int32_t opener = 0, direction = 0;
    if (!reader.U8(open) || !reader.I32(opener) || !reader.I32(direction)) {
        PellixLog("World map status 'm','s' of %u bytes: cut short; dropped\n", unsigned(length));
        return false;
    }
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorldMap* map = WorldMapScreen();
    if (app == nullptr || map == nullptr)
        return false;
    // Any word from the host ends a wait for it: a refused journey is
    // answered with the map closed.
    map->m_bWaitingForHost = 0;
    m_nWorldMapOpener = open ? uint32_t(opener) : 0;
    KeepWorldMapOpener(m_nWorldMapOpener);
    const uint8_t mine = uint32_t(opener) == m_pNetwork->GetLocalPlayerID() ? 1 : 0;
    if (!WorldMapActive()) {
        if (open) {
            map->StartWorldMap(CScreenWorldMap::kModeTravel, direction, mine);
            app->SelectEngine(map);
            map->StartWorldMap(map->m_nMode, map->m_nEntryDirection, map->m_bTravelAllowed);
        }
        return true;
    }
    if (!open) {
        map->EndWorldMap(0);
        app->SelectEngine(app->m_pScreenWorld);
    } else if (map->GetEngineState() != CScreenWorldMap::kModeTravel) {
        map->EndWorldMap(0);
        map->StartWorldMap(CScreenWorldMap::kModeTravel, direction, mine);
    }
    return true;
}

bool CGameMessenger::SendWorldMapClose()
{
    if (!WorldMapInSession(m_pNetwork) || m_pNetwork->IsHosting() || m_pNetwork->GetHostPlayerID() == 0)
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'm', 'c', nullptr, 0);
}

bool CGameMessenger::OnWorldMapClose(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)frame, (void)length;
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorldMap* map = WorldMapScreen();
    if (app == nullptr || map == nullptr || !WorldMapActive())
        return true;
    // Only the player who opened the map closes it for everyone.
    const uint32_t sender = m_pNetwork->GetPlayerID(senderSlot);
    if (m_nWorldMapOpener == 0 || sender != m_nWorldMapOpener) {
        PellixLog("World map close from player %u refused: the map was opened by player %u\n", sender,
                  m_nWorldMapOpener);
        return false;
    }
    SendWorldMapStatus(0, 0, 0);
    map->EndWorldMap(0);
    app->SelectEngine(app->m_pScreenWorld);
    return true;
}

bool CGameMessenger::SendWorldMapRequest(int32_t direction)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    CString hostName;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), hostName);
    if (hostName.IsEmpty())
        return false;
    uint8_t payload[4] = {};
    std::memcpy(payload, &direction, 4);
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'm', 'r', payload, sizeof payload);
}

bool CGameMessenger::OnWorldMapRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (game == nullptr || world == nullptr || length < PAYLOAD_OFFSET + 4)
        return false;
    int32_t value = 0;
    std::memcpy(&value, frame + PAYLOAD_OFFSET, 4);
    // A peer opens the map for everybody only where it may travel, with an
    // argument the map can hold, and never over a map that is open: that
    // one stays with its opener.
    if (!game->m_multiplayerSettings.GetPermission(senderSlot, PERMISSION_TRAVEL)) {
        PellixLog("Refused packet 'm','r' from slot %d: the player may not travel\n", senderSlot);
        return false;
    }
    if (value < INT16_MIN || value > INT16_MAX) {
        PellixLog("Refused packet 'm','r' from slot %d: argument %d out of range\n", senderSlot, value);
        return false;
    }
    if (WorldMapActive()) {
        PellixLog("Refused packet 'm','r' from slot %d: the world map is already open\n", senderSlot);
        return false;
    }
    const int32_t player = int32_t(m_pNetwork->GetPlayerID(senderSlot));
    if (world->IsFreeForSharedEvent())
        world->OpenWorldMapForAll(player, int16_t(value));
    else
        world->RequestWorldMap(player, int16_t(value));
    return true;
}

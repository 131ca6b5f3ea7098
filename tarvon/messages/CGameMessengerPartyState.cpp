// One party composition on every machine: a client's party change goes to
// the host as a request ('p','R'), the host applies it (or its own change)
// and announces the result to everybody ('p','A') after the session
// settings. Creatures travel as controller pairs; a pair this machine does
// not know is an empty slot.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"

#include <vector>

namespace {

constexpr int kPartySlots = CVasGame::kPartySlots;
// The further list's count travels in one byte.
constexpr int kMostFurther = 255;

void PutPair(std::vector<uint8_t>& out, uint32_t player, uint32_t remote)
{
    for (uint32_t value : {player, remote})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
}

// The creature's controller pair, or the empty pair (0, -1) for an empty
// slot or an id that names nothing here.
void PutCreature(std::vector<uint8_t>& out, CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess) {
        PutPair(out, 0, 0xFFFFFFFFu);
        return;
    }
    PutPair(out, uint32_t(object->m_controllerPlayer), uint32_t(object->m_controllerObjectId));
}

std::vector<uint8_t> BuildComposition(CVasGame& game)
{
    std::vector<uint8_t> payload;
    payload.reserve(size_t(8 * kPartySlots + 1));
    for (int slot = 0; slot < kPartySlots; ++slot)
        PutCreature(payload, game, game.m_characters[slot]);
    const int further = game.m_characterOverflow.GetSize() < kMostFurther ? game.m_characterOverflow.GetSize()
                                                                          : kMostFurther;
    payload.push_back(uint8_t(further));
    for (int i = 0; i < further; ++i)
        PutCreature(payload, game, int32_t(uint32_t(reinterpret_cast<uintptr_t>(game.m_characterOverflow.GetAt(i)))));
    return payload;
}

// Reads the six pairs and the further list into local ids. Unknown pairs
// of the slots become -1; unknown ones of the further list are left out
// (the party setter takes only creatures it can find there). False, with
// the line naming the packet, when the counts run past the frame.
bool ReadComposition(const char* packet, int senderSlot, const uint8_t* frame, uint32_t length, CVasGame& game,
                     int32_t* characters, std::vector<int32_t>& further)
{
    CMessageFrameReader reader(frame, length);
    auto local = [&game](uint32_t player, uint32_t remote) {
        uint32_t id = 0;
        return game.m_remoteObjects.Find(player, remote, &id) ? int32_t(id) : -1;
    };
    uint32_t player = 0, remote = 0;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        if (!reader.U32(player) || !reader.U32(remote)) {
            PellixLog("Refused packet %s of %u bytes from slot %d: cut short in its six party pairs", packet,
                      unsigned(length), senderSlot);
            return false;
        }
        characters[slot] = local(player, remote);
    }
    uint8_t count = 0;
    if (!reader.U8(count) || reader.GetRemaining() < 8u * count) {
        PellixLog("Refused packet %s of %u bytes from slot %d: %u further pairs do not fit the frame", packet,
                  unsigned(length), senderSlot, unsigned(count));
        return false;
    }
    further.clear();
    for (uint8_t i = 0; i < count; ++i) {
        reader.U32(player);
        reader.U32(remote);
        const int32_t id = local(player, remote);
        if (id != -1)
            further.push_back(id);
    }
    return true;
}

} // namespace

bool CGameMessenger::SendPartyRequest()
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game)
        return false;
    if (m_pNetwork->IsHosting())
        return SendPartyState();
    const uint32_t host = m_pNetwork->GetHostPlayerID();
    if (host == 0)
        return false;
    const std::vector<uint8_t> payload = BuildComposition(*game);
    return m_pNetwork->SendPacket(host, 'p', 'R', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::SendPartyState()
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting() || !game)
        return false;
    // The slots' statuses first, so that a client applying the party finds
    // them already set.
    SendSessionSettings(CString());
    const std::vector<uint8_t> payload = BuildComposition(*game);
    return m_pNetwork->SendPacket(0, 'p', 'A', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnPartyRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || !m_pNetwork->IsHosting())
        return false;
    int32_t characters[kPartySlots];
    std::vector<int32_t> further;
    if (!ReadComposition("'p','R'", senderSlot, frame, length, *game, characters, further))
        return false;
    // Applied, the setter announces the new party; refused, the host's own
    // party goes out again so the requester returns to it.
    if (game->ApplyPartyComposition(characters, int(further.size()), further.data()))
        return true;
    PellixLog("Party request from slot %d could not be applied here; the host's party is sent again", senderSlot);
    SendPartyState();
    return false;
}

bool CGameMessenger::OnPartyState(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || m_pNetwork->IsHosting())
        return false;
    int32_t characters[kPartySlots];
    std::vector<int32_t> further;
    if (!ReadComposition("'p','A'", senderSlot, frame, length, *game, characters, further))
        return false;
    const bool applied = game->ApplyPartyComposition(characters, int(further.size()), further.data()) != 0;
    // A party pick under way shows the new party: its list is built again
    // and nothing is chosen.
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && world->m_bPickParty && g_pTarvonPellix->GetActiveEngine() == world) {
        world->m_nPickCount = -1;
        world->BuildPickPartyList();
    }
    return applied;
}

// The party transition a machine asks the host for ('X','P'): the host
// keeps it on the world screen, whose upkeep starts it when it is due.

#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>
#include <vector>

namespace {

// The other machines get this long to follow before the host moves.
constexpr uint32_t kTransitionDelayMs = 6000;
// Area names are resource names; an entrance is an entry-point name.
constexpr uint32_t kAreaNameLimit = 8;
constexpr uint32_t kEntranceLimit = 32;

void SetPendingTransition(const CPoint& point, int16_t facing, const CString& area, const CString& entrance)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr)
        return;
    world->m_bDeferredTransition = 1;
    world->m_nDeferredTransitionTime = PellixGetTicks() + kTransitionDelayMs;
    world->m_pendingTransitionPoint = point;
    world->m_nPendingTransitionFacing = facing;
    world->m_pendingTransitionArea = CResRef(area);
    world->m_sPendingTransitionEntrance = entrance;
}

} // namespace

bool CGameMessenger::SendAreaTransitionRequest(const CPoint& point, int16_t facing, const CString& area,
                                               const CString& entrance)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return false;
    if (m_pNetwork->IsHosting()) {
        SetPendingTransition(point, facing, area, entrance);
        return true;
    }
    const uint32_t hostId = m_pNetwork->GetHostPlayerID();
    const uint32_t a = uint32_t(entrance.GetLength());
    const uint32_t b = uint32_t(area.GetLength());
    if (hostId == 0 || a > kEntranceLimit || b > kAreaNameLimit)
        return false;
    std::vector<uint8_t> payload(12 + a + b);
    const int32_t x = point.x;
    const int32_t y = point.y;
    std::memcpy(payload.data(), &x, 4);
    std::memcpy(payload.data() + 4, &y, 4);
    std::memcpy(payload.data() + 8, &facing, 2);
    payload[10] = uint8_t(a);
    if (a)
        std::memcpy(payload.data() + 11, entrance.GetString(), a);
    payload[11 + a] = uint8_t(b);
    if (b)
        std::memcpy(payload.data() + 12 + a, area.GetString(), b);
    return m_pNetwork->SendPacket(hostId, 'X', 'P', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnAreaTransitionRequest(int, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    int32_t x = 0;
    int32_t y = 0;
    uint16_t facing = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    char entrance[kEntranceLimit + 1] = {};
    char area[kAreaNameLimit + 1] = {};
    // Names past their fields are outside the format: never copied.
    if (!reader.I32(x) || !reader.I32(y) || !reader.U16(facing) || !reader.U8(a) || a > kEntranceLimit
        || !reader.Bytes(entrance, a) || !reader.U8(b) || b > kAreaNameLimit || !reader.Bytes(area, b)) {
        PellixLog("Area transition request of %u bytes does not read; dropped\n", length);
        return false;
    }
    SetPendingTransition(CPoint(x, y), int16_t(facing), CString(area), CString(entrance));
    return true;
}

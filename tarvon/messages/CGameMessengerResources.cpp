// Resource transfer: the host's copies of the changing game files (areas,
// saved game, world map, stores, string overrides) are the ones that count.
// A client asks ('R','D'), the host answers with the current bytes
// ('R','R'), and the client installs them under the same name and type.

#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// An answer of this type is stored twice by OnResourceData: under the name it came with, and in
// the "default" resource of kOverrideHolderType, which is also where a host reads these bytes
// from.
constexpr int32_t kStringOverridesType = 1011;
constexpr int32_t kSavedGameType = 1013;
constexpr int32_t kOverrideHolderType = 1031;
// Byte position of the 32-bit game time inside a saved game; OnResourceRequest writes bytes 116 to
// 119, so the data must hold at least 120.
constexpr size_t kSavedGameTimeOffset = 116;
constexpr uint32_t kNameLimit = 8;

// Appends the value low byte first, whatever the machine's own byte order: 1013 (0x3F5) becomes F5
// 03 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The located data of a resource, or null with size 0.
const uint8_t* ResourceData(const char* name, int32_t type, uint32_t& size)
{
    // Set before the early return, so a caller can use the size without testing the pointer. The
    // resource's own size and data are read only after Demand has succeeded.
    size = 0;
    CRes* res = dimmGetResByName(name, type, 0);
    if (res == nullptr || CRes::Demand(res) == nullptr || res->m_nSize <= 0)
        return nullptr;
    size = uint32_t(res->m_nSize);
    return static_cast<const uint8_t*>(res->m_pData);
}

} // namespace

// Asks the host for a resource, waits for an answer, or both. With send alone the answer comes in
// later through OnResourceReply; with wait alone the call picks up the answer to an earlier
// request. After a wait, true means that an answer was fetched and handed to OnResourceData, whose
// own result is not passed on.
bool CGameMessenger::RequestResource(const CString& name, int32_t type, int32_t send, int32_t wait, int32_t tag)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    const int hostSlot = m_pNetwork->GetHostSlot();
    // The host drops a request whose name is empty or longer than eight characters, so such a name
    // is not sent at all.
    if (hostSlot < 0 || name.IsEmpty() || uint32_t(name.GetLength()) > kNameLimit)
        return false;
    if (send) {
        std::vector<uint8_t> payload;
        // The name follows the type without a length or a terminator; the host takes the rest of
        // the frame as the name.
        PutU32(payload, uint32_t(type));
        payload.insert(payload.end(), name.GetString(), name.GetString() + name.GetLength());
        if (!m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(hostSlot), 'R', 'D', payload.data(),
                                    uint32_t(payload.size())))
            return false;
        // Recorded only once the packet has gone out. Without this entry OnResourceData would drop
        // the answer as not asked for.
        AddPendingResource(name, type);
    }
    if (!wait)
        return true;
    // The end of the session, the host's leaving or a host silent for the
    // client time-out ends the wait: a host that never answers must not
    // hold this machine for ever. Meanwhile this machine answers the
    // others' requests.
    const uint32_t started = PellixGetTicks();
    // Seconds to ticks: a time-out of 60 gives 60000. Zero or a negative value gives a limit of 0,
    // and the wait then ends on its first pass, before any answer is looked for.
    const uint32_t limit = uint32_t(m_nClientTimeout > 0 ? m_nClientTimeout : 0) * 1000u;
    for (;;) {
        if (!m_pNetwork->IsMultiplayer() || m_pNetwork->GetHostSlot() != hostSlot)
            return false;
        if (PellixGetTicks() - started >= limit) {
            PellixLog("Resource %s (type %d): no answer from the host within %d seconds; given up\n",
                      name.GetString(), type, m_nClientTimeout);
            return false;
        }
        CString hostName;
        m_pNetwork->GetPlayerName(hostSlot, hostName);
        if (m_pNetwork->PeekSpecificMessage(hostName, 'R', 'R'))
            break;
        if (BlockingWaitEnds("Resource wait"))
            return false;
        ServiceBlockingMessages();
        BlockingWaitPause();
    }
    CString hostName;
    m_pNetwork->GetPlayerName(hostSlot, hostName);
    uint32_t length = 0;
    uint8_t* frame = m_pNetwork->FetchSpecificMessage(hostName, 'R', 'R', &length);
    if (frame == nullptr)
        return false;
    // The fetched frame belongs to this function; OnResourceData reads the bytes into its own
    // buffer, and the frame is freed whatever the result.
    OnResourceData(frame, length, tag);
    delete[] frame;
    return true;
}

// Answers one 'R','D' with the bytes this machine holds now. The type selects the source; the
// saved game and the string overrides are changed in a private copy, so the host's own resource
// stays as it is.
bool CGameMessenger::OnResourceRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    uint32_t type = 0;
    if (!reader.U32(type) || reader.GetRemaining() == 0 || reader.GetRemaining() > kNameLimit) {
        PellixLog("Resource request of %u bytes names no resource name; dropped\n", length);
        return false;
    }
    // One byte more than the limit and zero-filled, so that even an eight-character name ends in a
    // terminator.
    char name[kNameLimit + 1] = {};
    reader.Bytes(name, reader.GetRemaining());

    uint32_t size = 0;
    const uint8_t* data = nullptr;
    // The copy and the store holder are declared outside the switch because data may point into
    // either of them until the payload has been built.
    std::vector<uint8_t> copy;
    CResStoreHelper storeHolder;
    switch (int32_t(type)) {
    case kStringOverridesType:
        // The holder's bytes and eight zero bytes after them.
        data = ResourceData("default", kOverrideHolderType, size);
        // With no holder here the range is empty, and the answer is just the eight zero bytes.
        copy.assign(data, data + size);
        copy.resize(size_t(size) + 8, 0);
        data = copy.data();
        size = uint32_t(copy.size());
        break;
    case kSavedGameType:
        // A joining player starts from the host's clock.
        data = ResourceData(name, int32_t(type), size);
        // A saved game too short to contain the time field goes out unchanged.
        if (data && size >= kSavedGameTimeOffset + 4) {
            copy.assign(data, data + size);
            const CVasGame* game = GameGetGame();
            const uint32_t now = game ? game->m_worldTime.m_gameTime : 0;
            std::memcpy(copy.data() + kSavedGameTimeOffset, &now, 4);
            data = copy.data();
        }
        break;
    case 1014: {
        // The cached copy, when there is one, is the current store; the
        // answer holds one use of it until the client's release.
        if (CVasGame* game = GameGetGame())
            game->GetStore(CResRef(name), 1);
        storeHolder.SetResRef(CResRef(name));
        data = static_cast<const uint8_t*>(storeHolder.GetData());
        size = uint32_t(storeHolder.GetDataSize());
        break;
    }
    case 1010:
    case 1015:
        data = ResourceData(name, int32_t(type), size);
        break;
    default:
        break;
    }
    // Nothing is refused: a missing resource is answered with no bytes.
    if (data == nullptr)
        size = 0;
    // The answer is laid out in the order OnResourceData reads it: name length, name, type, size,
    // data. A six-letter name with 100 bytes of data makes 1 + 6 + 4 + 4 + 100 = 115 bytes.
    const uint32_t nameLength = uint32_t(std::strlen(name));
    std::vector<uint8_t> payload;
    payload.push_back(uint8_t(nameLength));
    payload.insert(payload.end(), name, name + nameLength);
    PutU32(payload, type);
    PutU32(payload, size);
    if (size)
        payload.insert(payload.end(), data, data + size);
    return m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(senderSlot), 'R', 'R', payload.data(),
                                  uint32_t(payload.size()));
}

// Checks an answer, matches it to a pending request and installs it. Both paths end here: the wait
// in RequestResource and the ordinary delivery through OnResourceReply.
bool CGameMessenger::OnResourceData(const uint8_t* frame, uint32_t length, int32_t tag)
{
    CMessageFrameReader reader(frame, length);
    uint8_t nameLength = 0;
    char name[kNameLimit + 1] = {};
    uint32_t type = 0;
    uint32_t size = 0;
    // The size is compared with what is left in the frame before the buffer is allocated, so a
    // false size cannot cause a huge allocation or a read past the end.
    if (!reader.U8(nameLength) || nameLength == 0 || nameLength > kNameLimit || !reader.Bytes(name, nameLength)
        || !reader.U32(type) || !reader.U32(size) || size > reader.GetRemaining()) {
        PellixLog("Resource answer of %u bytes does not read; dropped\n", length);
        return false;
    }
    // Only what this machine asked for: a host could otherwise fill the
    // resource table with answers nobody requested.
    if (!TakePendingResource(name, int32_t(type))) {
        PellixLog("Resource answer %s (type %u) was not asked for; dropped\n", name, type);
        return false;
    }
    std::vector<uint8_t> data(size);
    if (size)
        reader.Bytes(data.data(), size);
    CRes* res = dimmGetResByName(name, int32_t(type), DIMM_CREATE);
    if (res == nullptr)
        return false;
    res->SetData(data.data(), int(size), tag != 0, true);
    // The string table reloads its overrides only after both resources have the new bytes.
    if (int32_t(type) == kStringOverridesType) {
        if (CRes* holder = dimmGetResByName("default", kOverrideHolderType, DIMM_CREATE))
            holder->SetData(data.data(), int(size), tag != 0, true);
        if (g_pTarvonPellix)
            g_pTarvonPellix->m_stringTable.LoadOverrides();
    }
    return true;
}

// Entries stay in the order of the requests. A full table gives up its oldest entry, whose answer
// will then be refused if it still comes. Asking twice for the same resource makes two entries,
// one for each answer.
void CGameMessenger::AddPendingResource(const CString& name, int32_t type)
{
    if (m_nPendingResources == kMaxPendingResources) {
        std::memmove(m_pendingResources, m_pendingResources + 1,
                     sizeof(CPendingResource) * (kMaxPendingResources - 1));
        --m_nPendingResources;
    }
    CPendingResource& entry = m_pendingResources[m_nPendingResources++];
    std::memset(entry.m_name, 0, sizeof(entry.m_name));
    std::memcpy(entry.m_name, name.GetString(), std::min<size_t>(size_t(name.GetLength()), kNameLimit));
    entry.m_type = type;
}

// Matches like TakePendingResource, by type and by name without regard to case, but leaves the
// entry in place.
bool CGameMessenger::IsResourcePending(const CString& name, int32_t type) const
{
    for (int i = 0; i < m_nPendingResources; ++i) {
        const CPendingResource& entry = m_pendingResources[i];
        if (entry.m_type == type && strncasecmp(entry.m_name, name.GetString(), kNameLimit) == 0)
            return true;
    }
    return false;
}

bool CGameMessenger::TakePendingResource(const char* name, int32_t type)
{
    for (int i = 0; i < m_nPendingResources; ++i) {
        CPendingResource& entry = m_pendingResources[i];
        if (entry.m_type != type || strncasecmp(entry.m_name, name, kNameLimit) != 0)
            continue;
        // Closes the gap and keeps the order: with three entries and a match at index 0, two move
        // down; a match on the last one moves none.
        std::memmove(&entry, &entry + 1, sizeof(CPendingResource) * size_t(m_nPendingResources - i - 1));
        --m_nPendingResources;
        return true;
    }
    return false;
}

bool CGameMessenger::OnResourceReply(int, const uint8_t* frame, uint32_t length)
{
    return OnResourceData(frame, length, 1);
}

// Host only: answers requests until the queue has no more of them.
void CGameMessenger::ServeResourceRequests()
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return;
    while (ServeOneResourceRequest()) {
    }
}

// True means that a request was taken from the queue, even if it was malformed and dropped; a bad
// request therefore does not stop the loop in ServeResourceRequests.
bool CGameMessenger::ServeOneResourceRequest()
{
    int slot = -1;
    uint32_t length = 0;
    uint8_t* frame = FetchMessageFromAnyPlayer('R', 'D', &slot, &length);
    if (frame == nullptr)
        return false;
    OnResourceRequest(slot, frame, length);
    delete[] frame;
    return true;
}

// Takes at most one resource request per call, unlike ServeResourceRequests, so a long queue does
// not hold back the player states.
void CGameMessenger::ServeWaitingPlayers()
{
    ServeOneResourceRequest();
    TakePlayerStates();
}

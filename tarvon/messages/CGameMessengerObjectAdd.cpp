// Objects made or deleted during play on one machine reach the others: a
// new creature or container is built from its announcement ('O','A'), and
// deletions go through the host ('O','d' to it, 'O','D' from it).
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kCreatureResourceType = 1009;
constexpr uint8_t kKindContainer = 17;
constexpr uint8_t kKindCreature = 49;
// Stands where a name's length would. Real names have 1 to 8 bytes, so 255 can't be mistaken for
// one.
constexpr uint8_t kCopyForm = 255;
constexpr uint8_t kEAFamiliar = 3;
// Exclusive bound: allegiances 0 to 15, apart from the familiar's 3, are registered as global
// creatures.
constexpr uint8_t kEAGlobalBelow = 16;

// Two lookups: the player and remote id give this machine's own object id, and the registry turns
// that into the object. Null when either fails, so a mapping whose object has gone is treated like
// an unknown one.
CGameObject* FindLocal(CVasGame* game, uint32_t player, uint32_t remote)
{
    uint32_t localId = 0;
    CGameObject* object = nullptr;
    if (!game->m_remoteObjects.Find(player, remote, &localId)
        || game->m_objectRegistry.GetShared(localId, &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// A resource or area name of 1 to 8 bytes.
bool ReadName(CMessageFrameReader& reader, uint8_t length, CString& out)
{
    // The ninth byte stays zero and terminates a name of full length.
    char name[9] = {};
    if (length == 0 || length > 8 || !reader.Bytes(name, length))
        return false;
    out = name;
    return true;
}

// The object leaves its area, which destroys what leaves for good; what
// the area did not destroy is unregistered and destroyed here.
void DestroyLocal(CVasGame* game, CGameObject* object)
{
    // Taken before the object leaves its area, because the object may no longer exist afterwards.
    const uint32_t id = uint32_t(object->m_id);
    if (object->m_area)
        object->RemoveFromArea();
    CGameObject* still = nullptr;
    // The pointer is only compared, not followed, since it may already be dangling. A failed
    // lookup, or another object under this id, means the area has done the destroying and a second
    // delete must not happen.
    if (game->m_objectRegistry.GetShared(id, &still) == CGameObjectRegistry::kSuccess && still == object) {
        // Unregistered first, so the registry doesn't hold a pointer to freed memory.
        game->m_objectRegistry.Delete(id);
        delete object;
    }
}

CGameSprite* BuildNamedCreature(const CString& name)
{
    CResRef resRef(name);
    CResHelper<CResCRE, kCreatureResourceType> resource;
    resource.SetResRef(resRef);
    // A creature this install lacks still stands where the sender put it.
    if (resource.Demand() == nullptr) {
        resRef = CResRef("DIALOGMO");
        resource.SetResRef(resRef);
    }
    const void* image = resource.Demand();
    if (image == nullptr)
        return nullptr;
    CGameSprite* creature = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32, resRef.GetResRefStr().GetString());
    if (creature == nullptr)
        return nullptr;
    // An id of -1 marks a creature that can't be looked up or mapped to its remote pair, so it is
    // discarded here while nothing else refers to it.
    if (creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    creature->SetResRef(resRef);
    return creature;
}

} // namespace

// The frame holds the controlling player, that player's id for the object, the kind, the data size
// and then data laid out by kind. The object is built in a loaded area and mapped to the remote
// pair, which is how later deletions and control changes find it. A machine ignores its own
// announcements.
bool CGameMessenger::OnObjectAdd(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || !m_pNetwork->IsMultiplayer()
        || m_pNetwork->GetPlayerID(senderSlot) == m_pNetwork->GetLocalPlayerID())
        return false;
    CMessageFrameReader reader(frame, length);
    uint32_t player = 0, remote = 0, dataLength = 0;
    uint8_t kind = 0;
    reader.U32(player);
    reader.U32(remote);
    reader.U8(kind);
    reader.U32(dataLength);
    if (dataLength > reader.GetRemaining()) {
        PellixLog("Object announcement refused: %u bytes of object data in a frame with %u", dataLength,
                  reader.GetRemaining());
        return false;
    }
    // A pair already mapped is dropped, so a repeated announcement doesn't build a second object.
    uint32_t known = 0;
    if (game->m_remoteObjects.Find(player, remote, &known))
        return false;
    // An announcement without data is accepted with nothing built, whatever its kind.
    if (dataLength == 0)
        return true;
    if (kind != kKindCreature && kind != kKindContainer)
        return false;

    // Stays raised until the new object is mapped. The code from here to the reset has no return;
    // one added in between would have to lower the flag itself.
    m_bCreatingFromNetwork = 1;
    CGameObject* made = nullptr;
    if (kind == kKindCreature) {
        uint8_t nameLength = 0;
        CString name;
        uint32_t copiedRemote = 0, copiedPlayer = 0;
        CGameSprite* copied = nullptr;
        bool ok = reader.U8(nameLength);
        if (ok && nameLength == kCopyForm) {
            // The copy form names its source with the remote id first and the player second, the
            // reverse of the frame's opening fields.
            ok = reader.U32(copiedRemote) && reader.U32(copiedPlayer);
            CGameObject* source = ok ? FindLocal(game, copiedPlayer, copiedRemote) : nullptr;
            if (source && source->GetObjectType() == CGameObject::kTypeCreature)
                copied = static_cast<CGameSprite*>(source);
        } else if (ok) {
            ok = ReadName(reader, nameLength, name);
        }
        uint8_t areaLength = 0, allegiance = 0;
        CString areaName;
        int32_t x = 0, y = 0;
        // The chain stops at the first field that can't be read, and the creature is then refused
        // as a whole.
        ok = ok && reader.U8(areaLength) && ReadName(reader, areaLength, areaName) && reader.I32(x) && reader.I32(y)
             && reader.U8(allegiance);
        // An area not loaded here is no damage: nothing is built and no line is logged.
        CGameArea* area = ok ? game->GetLoadedArea(areaName) : nullptr;
        if (!ok)
            PellixLog("Object announcement refused: damaged creature data from player slot %d", senderSlot);
        else if (area && (nameLength != kCopyForm || copied)) {
            CGameSprite* creature = copied ? copied->CreateCopy(1, 0, 0) : BuildNamedCreature(name);
            if (creature) {
                if (copied)
                    std::strcpy(creature->m_scriptName, "COPY");
                // The sent point is moved to the nearest open cell that fits this creature's
                // terrain table and footprint. Cells measure 16 by 12, so cell 10,5 becomes point
                // 160,60. When no cell inside the map is found, the sent point is used unchanged.
                const CPoint cell = area->m_searchMap.FindNearestOpenCell(
                    SearchCellOfPoint(CPoint(x, y)), creature->GetTerrainTable(), creature->GetFootprintSize(), -1);
                const CPoint point = area->m_searchMap.IsInMap(cell) ? CPoint(cell.x * 16, cell.y * 12) : CPoint(x, y);
                creature->SetAllegianceAll(allegiance);
                // Must be tested before the global range, because 3 is below 16 too and a familiar
                // would otherwise be registered as an ordinary global creature.
                if (allegiance == kEAFamiliar) {
                    game->AddFamiliar(creature->m_id);
                    creature->MakeGlobal(0);
                } else if (allegiance < kEAGlobalBelow) {
                    game->AddGlobalCreature(creature->m_id);
                }
                creature->AddToArea(area, point, 0, creature->GetEntryListType());
                // The script name is registered only once the creature really stands in an area.
                // For a copy that name is COPY, not the source's.
                if (creature->m_area && creature->m_scriptName[0])
                    area->AddScriptingName(creature->m_scriptName, creature->m_id);
                made = creature;
            }
        }
    } else {
        uint8_t areaLength = 0;
        CString areaName;
        uint16_t vertexCount = 0, itemCount = 0;
        CAreaFileContainer record;
        // The counts are checked against the bytes left before anything is allocated or read by
        // them. A vertex takes two 16-bit values, so ten vertices need 40 bytes besides the items.
        bool ok = reader.U8(areaLength) && ReadName(reader, areaLength, areaName) && reader.U16(vertexCount)
                  && reader.U16(itemCount) && reader.Bytes(&record, sizeof record)
                  && reader.GetRemaining() >= 4u * vertexCount + uint32_t(sizeof(CAreaFileItem)) * itemCount;
        // Damaged data leaves both lists empty, so the loops below do nothing.
        std::vector<CAreaFileVertex> vertices(ok ? vertexCount : 0);
        std::vector<CAreaFileItem> items(ok ? itemCount : 0);
        for (CAreaFileVertex& vertex : vertices) {
            uint16_t vx = 0, vy = 0;
            reader.U16(vx);
            reader.U16(vy);
            // Coordinates travel as unsigned words and regain their sign here: 0xFFFF becomes -1.
            vertex.x = int16_t(vx);
            vertex.y = int16_t(vy);
        }
        for (CAreaFileItem& item : items)
            reader.Bytes(&item, sizeof item);
        CGameArea* area = ok ? game->GetLoadedArea(areaName) : nullptr;
        if (!ok)
            PellixLog("Object announcement refused: damaged container data from player slot %d", senderSlot);
        else if (area)
            made = CGameContainer::Create(area, record, vertices.data(), vertexCount, items.data(), itemCount);
    }
    if (made) {
        // The map entry leads from the remote pair to the local object, and the two controller
        // fields lead back. The deletion and control code relies on both agreeing.
        game->m_remoteObjects.Add(player, remote, uint32_t(made->m_id), 1);
        made->m_controllerPlayer = int32_t(player);
        made->m_controllerObjectId = int32_t(remote);
    }
    m_bCreatingFromNetwork = 0;
    return made != nullptr;
}

// Queues the removal under the object's controlling pair, then destroys the host's copy. An object
// the host itself controls is only queued here, not destroyed. Does nothing on a client or while
// the game is being torn down.
void CGameMessenger::DeleteObjectOnHost(int32_t objectId)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || !m_pNetwork->IsHosting() || game->m_bDestroyingGame)
        return;
    CGameObject* object = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(objectId), &object) != CGameObjectRegistry::kSuccess)
        return;
    // Has to precede the destruction, since the pair is read from the object.
    game->m_remoteObjects.QueueRemoval(uint32_t(object->m_controllerPlayer), uint32_t(object->m_controllerObjectId));
    if (uint32_t(object->m_controllerPlayer) == m_pNetwork->GetLocalPlayerID())
        return;
    m_bDeletingOnOrder = 1;
    DestroyLocal(game, object);
    m_bDeletingOnOrder = 0;
}

bool CGameMessenger::OnObjectDelete(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CMessageFrameReader reader(frame, length);
    uint32_t player = 0, remote = 0;
    reader.U32(player);
    reader.U32(remote);
    CGameObject* object = FindLocal(game, player, remote);
    // Only the controller deletes its object.
    if (!object || uint32_t(object->m_controllerPlayer) != m_pNetwork->GetPlayerID(senderSlot))
        return false;
    // From here on the object goes by the host's own id, not the sender's.
    DeleteObjectOnHost(object->m_id);
    return true;
}

bool CGameMessenger::OnObjectDeletes(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    CMessageFrameReader reader(frame, length);
    uint16_t count = 0;
    reader.U16(count);
    // Each pair takes eight bytes. Checking the whole list first means a short frame deletes
    // nothing, rather than some of its objects.
    if (reader.GetRemaining() < 8u * count) {
        PellixLog("Object deletions refused: %u pairs in a frame with room for %u", count, reader.GetRemaining() / 8);
        return false;
    }
    m_bDeletingOnOrder = 1;
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t player = 0, remote = 0;
        reader.U32(player);
        reader.U32(remote);
        // A pair unknown here is skipped and the rest are still carried out.
        if (CGameObject* object = FindLocal(game, player, remote))
            DestroyLocal(game, object);
    }
    m_bDeletingOnOrder = 0;
    return true;
}

// The messages that open and close a store on the other machines of a
// session, and a creature's shopping flag.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

// Bounds the name on both sides: how far Marshal looks for its end, and the longest one Unmarshal
// accepts.
constexpr uint32_t kMostStoreNameLength = 8;

CScreenWorld* StoreModeWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

void CMessageEnterStoreMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The result is not needed: with true as the last argument an unregistered target is written
    // as (0, -1), and the rest of the frame follows either way.
    WriteObjectReference(writer, m_targetId, true);
    const char* name = m_store.GetResRef();
    // Counts up to the first zero but never past eight characters, so a full name needs no
    // terminator: "ABC" gives 3, "ABCDEFGH" gives 8.
    const uint32_t length = uint32_t(std::find(name, name + kMostStoreNameLength, '\0') - name);
    writer.U8(uint8_t(length));
    writer.Bytes(name, length);
    WriteObjectSpecifier(writer, m_merchant);
    WriteObjectSpecifier(writer, m_customer);
    writer.Take(out, outSize);
}

int32_t CMessageEnterStoreMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    const uint32_t lengthAt = reader.GetOffset();
    uint8_t length = 0;
    if (!reader.U8(length))
        return 0;
    // Has to come before the characters are read, since the buffer below holds nine bytes and the
    // length byte can say up to 255.
    if (length > kMostStoreNameLength)
        return reader.Refuse(CFrameRefusal::kOutOfRange, lengthAt, length, "a store name length of");
    // The spare ninth byte stays zero, so a name of eight characters is terminated as well.
    char name[kMostStoreNameLength + 1] = {};
    if (!reader.Bytes(name, length))
        return 0;
    m_store = CResRef(name);
    // Each specifier is read into a blank one: what the record does not
    // carry reads as nothing in particular.
    m_merchant = CAIObjectType();
    m_customer = CAIObjectType();
    if (!ReadObjectSpecifier(reader, m_merchant) || !ReadObjectSpecifier(reader, m_customer))
        return 0;
    // The frame carries one id only. The sender's full constructor uses the customer for both, so
    // the target restores the caller.
    m_callerId = m_targetId;
    return 1;
}

void CMessageEnterStoreMode::Run()
{
    if (CScreenWorld* world = StoreModeWorld())
        world->StartStore(m_merchant, m_customer, m_store, 0, 1, 1);
}

// Only the object reference ((0, -1) when the target is not registered):
// a frame must carry something to be sent.
void CMessageExitStoreMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.Take(out, outSize);
}

int32_t CMessageExitStoreMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

void CMessageExitStoreMode::Run()
{
    CScreenWorld* world = StoreModeWorld();
    if (world == nullptr)
        return;
    // The world screen comes back before store mode ends on it.
    CWarp* active = g_pTarvonPellix->GetActiveEngine();
    // Nothing is switched when the world screen is already the active one.
    if (active != world) {
        // An active CTarvonEngine makes the switch itself. For any other engine the application
        // does it, and also for none at all, because dynamic_cast turns null into null.
        if (auto* engine = dynamic_cast<CTarvonEngine*>(active))
            engine->SelectEngine(world);
        else
            g_pTarvonPellix->SelectEngine(world);
    }
    world->StopStore();
}

void CMessageSetInStore::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_inStore);
    writer.Take(out, outSize);
}

int32_t CMessageSetInStore::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The flag is read only after the reference was accepted; if either fails, the message is
    // refused.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_inStore) ? 1 : 0;
}

void CMessageSetInStore::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The order of the tests matters: the object is looked at only after a successful lookup, and
    // its type is checked before the cast below.
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    // Set before the portrait is updated, so that the update finds the new flag.
    creature->SetInStore(m_inStore);
    game->UpdatePortrait(game->GetPortraitSlot(creature->m_id), 1);
}

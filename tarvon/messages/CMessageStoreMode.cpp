// The messages that open and close a store on the other machines of a
// session.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

void WriteSpecifier(CMessagePayloadWriter& writer, const CAIObjectType& type)
{
    const uint8_t identifiers[7] = {type.m_ea,       type.m_general, type.m_race,     type.m_class,
                                    type.m_specific, type.m_gender,  type.m_alignment};
    writer.Bytes(identifiers, sizeof(identifiers));
    writer.I32(type.m_instance);
}

bool ReadSpecifier(CMessageFrameReader& reader, CAIObjectType& type)
{
    uint8_t identifiers[7];
    if (!reader.Bytes(identifiers, sizeof(identifiers)) || !reader.I32(type.m_instance))
        return false;
    type.m_ea = identifiers[0];
    type.m_general = identifiers[1];
    type.m_race = identifiers[2];
    type.m_class = identifiers[3];
    type.m_specific = identifiers[4];
    type.m_gender = identifiers[5];
    type.m_alignment = identifiers[6];
    return true;
}

CScreenWorld* StoreModeWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

void CMessageEnterStoreMode::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteSpecifier(writer, m_merchant);
    WriteSpecifier(writer, m_customer);
    writer.Bytes(m_store.GetResRef(), 8);
    writer.Take(out, outSize);
}

int32_t CMessageEnterStoreMode::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8];
    if (!ReadSpecifier(reader, m_merchant) || !ReadSpecifier(reader, m_customer) || !reader.Bytes(name, 8))
        return 0;
    m_store = CResRef(name);
    m_targetId = m_customer.m_instance;
    m_callerId = m_customer.m_instance;
    return 1;
}

void CMessageEnterStoreMode::Run()
{
    if (CScreenWorld* world = StoreModeWorld())
        world->StartStore(m_merchant, m_customer, m_store, 0, 1, 1);
}

// Only the (empty) object reference: a frame must carry something to be
// sent.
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
    if (CScreenWorld* world = StoreModeWorld())
        world->StopStore();
}

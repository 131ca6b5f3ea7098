/*
 * Pins the bytes of a message frame: a header of 0xFF, the letter C and the subtype, then a
 * little-endian payload. ByteWriter builds the expected bytes on its own, so the payload writer
 * and the frame reader are each held to the same outside description. The reference tests then
 * follow a (player, remote id) pair both ways, from the wire to a local object id through the
 * game's map, and back out from the object's controller fields.
 */
#include "tarvon/messages/CMessageFrame.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A frame as a peer would send it: the header, then the payload bytes.
std::string Frame(const std::string& payload, uint8_t subtype = 0)
{
    datakit::ByteWriter w;
    w.U8(0xFF);
    w.U8('C');
    w.U8(subtype);
    w.Bytes(payload);
    return w.Str();
}

// The pointer borrows the string's buffer, so the string must outlive every use of it.
const uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Take hands the array to the caller, so it is copied into a string and then freed here.
std::string Taken(CMessagePayloadWriter& writer)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    writer.Take(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

TEST(CMessagePayloadWriterTest, WritesLittleEndianAndHandsTheBufferOver)
{
    EXPECT_EQ(PAYLOAD_OFFSET, 3);
    CMessagePayloadWriter writer;
    writer.U8(0xAB);
    writer.U16(0x1234);
    writer.U32(0xDEADBEEF);
    writer.I32(-2);
    writer.Bytes("xyz", 3);
    // Past the first growth.
    for (int i = 0; i < 100; ++i)
        writer.U8(uint8_t(i));
    datakit::ByteWriter expected;
    expected.U8(0xAB);
    expected.U16(0x1234);
    expected.U32(0xDEADBEEF);
    expected.I32(-2);
    expected.Bytes("xyz");
    for (int i = 0; i < 100; ++i)
        expected.U8(uint8_t(i));
    // 1 + 2 + 4 + 4 + 3 + 100 = 114 bytes.
    EXPECT_EQ(writer.GetSize(), uint32_t(expected.Size()));
    EXPECT_EQ(Taken(writer), expected.Str());
    EXPECT_EQ(writer.GetSize(), 0u);

    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    CMessagePayloadWriter empty;
    empty.Take(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(CMessageFrameReaderTest, ReadsThePayloadAndRefusesEveryReadPastTheEnd)
{
    datakit::ByteWriter payload;
    payload.U8(7);
    payload.U16(0xBEEF);
    payload.I32(-5);
    payload.Bytes("ab");
    const std::string frame = Frame(payload.Str());
    CMessageFrameReader reader(Data(frame), uint32_t(frame.size()));
    uint8_t b = 0;
    uint16_t w = 0;
    int32_t i = 0;
    ASSERT_TRUE(reader.U8(b));
    ASSERT_TRUE(reader.U16(w));
    ASSERT_TRUE(reader.I32(i));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(i, -5);
    uint32_t u = 99;
    // Two bytes left: a 32-bit read fails and moves nothing.
    EXPECT_FALSE(reader.U32(u));
    // A failed read leaves its output alone, so a caller's default survives it.
    EXPECT_EQ(u, 99u);
    EXPECT_EQ(reader.GetRemaining(), 2u);
    char text[2];
    EXPECT_TRUE(reader.Bytes(text, 2));
    EXPECT_FALSE(reader.U8(b));

    // A frame shorter than its header, and no frame at all.
    const std::string cut = frame.substr(0, 2);
    CMessageFrameReader shortReader(Data(cut), uint32_t(cut.size()));
    // Two bytes are fewer than the three of the header; the remainder must be 0 and not an
    // unsigned wrap of 2 - 3.
    EXPECT_EQ(shortReader.GetRemaining(), 0u);
    EXPECT_FALSE(shortReader.U8(b));
    // A null pointer counts as an empty frame whatever length comes with it.
    CMessageFrameReader none(nullptr, 100);
    EXPECT_FALSE(none.U8(b));
}

class ReadObjectReferenceTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        // The base set-up and MakeWithEngines must both run before m_pGame is read.
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    CVasGame* m_game = nullptr;
};

TEST_F(ReadObjectReferenceTest, ReceiversMapThePairAndSendersWriteTheControllerPair)
{
    auto* object = new CGameObject;
    uint32_t id = 0;
    m_game->m_objectRegistry.Add(&id, object, 0);
    // The sender takes its pair from these two fields, while the receiver looks in
    // m_remoteObjects; both get the same pair so that the two directions agree.
    object->m_controllerPlayer = 22;
    object->m_controllerObjectId = 0x00450007;
    m_game->m_remoteObjects.Add(22, 0x00450007, id, 0);
    // Even a map holding (0, -1) does not make it a known pair.
    m_game->m_remoteObjects.Add(0, 0xFFFFFFFFu, id, 0);

    auto pair = [](uint32_t player, uint32_t remote, const std::string& rest = "") {
        datakit::ByteWriter w;
        w.U32(player);
        w.U32(remote);
        w.Bytes(rest);
        return Frame(w.Str());
    };
    struct Case {
        const char* what;
        std::string frame;
        CObjectReferenceMode mode;
        bool result;
        int32_t target;
    };
    // A reference is 8 bytes. Ten bytes of frame leave 7 after the header, so even the optional
    // mode refuses them: optional forgives an unknown pair, not a cut one.
    const Case cases[] = {
        {"known, required", pair(22, 0x00450007, "tail"), CObjectReferenceMode::kRequired, true, int32_t(id)},
        {"known, optional", pair(22, 0x00450007), CObjectReferenceMode::kOptional, true, int32_t(id)},
        {"unknown, required", pair(23, 0x00450007), CObjectReferenceMode::kRequired, false, 555},
        {"unknown, optional", pair(23, 0x00450007), CObjectReferenceMode::kOptional, true, -1},
        {"no object, required", pair(0, 0xFFFFFFFFu), CObjectReferenceMode::kRequired, false, 555},
        {"no object, optional", pair(0, 0xFFFFFFFFu), CObjectReferenceMode::kOptional, true, -1},
        {"ten bytes, required", pair(22, 0x00450007).substr(0, 10), CObjectReferenceMode::kRequired, false, 555},
        {"ten bytes, optional", pair(22, 0x00450007).substr(0, 10), CObjectReferenceMode::kOptional, false, 555},
        {"no reference", Frame(""), CObjectReferenceMode::kNone, true, 555},
    };
    for (const Case& c : cases) {
        CMessageFrameReader reader(Data(c.frame), uint32_t(c.frame.size()));
        // 555 is a value no case produces, so it shows that the target was not written. -1 means
        // accepted, but with no object.
        int32_t target = 555;
        EXPECT_EQ(ReadObjectReference(reader, c.mode, target), c.result) << c.what;
        EXPECT_EQ(target, c.target) << c.what;
    }

    CMessagePayloadWriter writer;
    // The three calls leave two pairs, 16 bytes: the object's own controller pair, and one (0, -1)
    // for an id with no object that is accepted because the last argument is true.
    EXPECT_TRUE(WriteObjectReference(writer, int32_t(id), false));
    EXPECT_FALSE(WriteObjectReference(writer, -1, false));
    EXPECT_TRUE(WriteObjectReference(writer, int32_t(0x07FF0001), true));
    datakit::ByteWriter expected;
    expected.U32(22);
    expected.U32(0x00450007);
    expected.U32(0);
    expected.I32(-1);
    EXPECT_EQ(Taken(writer), expected.Str());
}

} // namespace

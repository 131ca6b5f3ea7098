#pragma once
// The frame of a multiplayer message and the helpers every message class
// uses to build and read it: [0xFF, major 'C', subtype, payload...], the
// payload little-endian and unaligned. The reader refuses any read past the
// frame's end, because frames come from peers; most payloads begin with the
// object reference, the pair (controlling player id, remote object id) that
// names the message's object on every machine.

#include <cstdint>
#include <cstring>

constexpr int FRAME_MARK_OFFSET = 0;
constexpr int FRAME_MAJOR_OFFSET = 1;
constexpr int FRAME_SUBTYPE_OFFSET = 2;
constexpr int PAYLOAD_OFFSET = 3;
constexpr uint8_t FRAME_MARK = 0xFF;
constexpr uint8_t MESSAGE_MAJOR_TYPE = 67;

// Builds a payload in a growing buffer; Take hands it over.
class CMessagePayloadWriter {
public:
    CMessagePayloadWriter() = default;
    ~CMessagePayloadWriter() { delete[] m_pData; }
    CMessagePayloadWriter(const CMessagePayloadWriter&) = delete;
    CMessagePayloadWriter& operator=(const CMessagePayloadWriter&) = delete;

    // Every message writes field by field: the writes are inline and only
    // growing the buffer is a call.
    void U8(uint8_t value) { Bytes(&value, 1); }
    void U16(uint16_t value)
    {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        Bytes(bytes, 2);
    }
    void U32(uint32_t value)
    {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        Bytes(bytes, 4);
    }
    void I32(int32_t value) { U32(uint32_t(value)); }
    void Bytes(const void* data, uint32_t length)
    {
        if (length == 0)
            return;
        if (length > m_nCapacity - m_nSize)
            Grow(length);
        std::memcpy(m_pData + m_nSize, data, length);
        m_nSize += length;
    }
    uint32_t GetSize() const { return m_nSize; }
    // The payload as a new array (the caller deletes it with delete[]) and
    // its size; with nothing written, no array and size 0.
    void Take(uint8_t** out, uint32_t* outSize);

private:
    // Room for `length` more bytes.
    void Grow(uint32_t length);
    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nCapacity = 0;
};

// Why a frame was refused: the first fault its reading met, so that the
// one line the receiver writes for the frame can name it.
struct CFrameRefusal {
    enum Kind : uint8_t {
        kNone = 0,
        kCutShort,      // a field at `offset` does not fit in the frame
        kPastEnd,       // a count or length (`value`) at `offset` runs past the end
        kUnknownObject, // the object reference at `offset` names no object here
        kOutOfRange,    // `what` at `offset` holds `value`, outside its range
        kUnknownArea,   // the area named at `offset` is not loaded here
    };
    Kind kind = kNone;
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t value = 0;
    const char* what = nullptr;
};

// Reads a received frame from the payload on. Every read checks the frame's
// length first; a read that does not fit fails, reads nothing and leaves
// the position where it was. The reader keeps the reason of its first
// refusal, and so does the receiver's note of the frame being read (see
// BeginFrameRefusals).
class CMessageFrameReader {
public:
    CMessageFrameReader(const uint8_t* frame, uint32_t length)
        : m_pFrame(frame), m_nLength(frame ? length : 0), m_nOffset(PAYLOAD_OFFSET)
    {
    }

    // Records a refusal the caller found in what it read (the first one
    // counts) and returns false, so a reader can `return reader.Refuse(...)`.
    // The offset is where the refused field began.
    bool Refuse(CFrameRefusal::Kind kind, uint32_t offset, uint32_t value = 0, const char* what = nullptr);
    const CFrameRefusal& GetRefusal() const { return m_refusal; }
    uint32_t GetLength() const { return m_nLength; }

    // Every message reads field by field: the reads are inline and only a
    // refusal is a call.
    bool U8(uint8_t& value)
    {
        if (!Has(1))
            return Refuse(CFrameRefusal::kCutShort, m_nOffset);
        value = m_pFrame[m_nOffset++];
        return true;
    }
    bool U16(uint16_t& value)
    {
        if (!Has(2))
            return Refuse(CFrameRefusal::kCutShort, m_nOffset);
        const uint8_t* bytes = m_pFrame + m_nOffset;
        value = uint16_t(bytes[0] | bytes[1] << 8);
        m_nOffset += 2;
        return true;
    }
    bool I16(int16_t& value)
    {
        uint16_t raw = 0;
        if (!U16(raw))
            return false;
        value = int16_t(raw);
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (!Has(4))
            return Refuse(CFrameRefusal::kCutShort, m_nOffset);
        const uint8_t* bytes = m_pFrame + m_nOffset;
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        m_nOffset += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t raw = 0;
        if (!U32(raw))
            return false;
        value = int32_t(raw);
        return true;
    }
    bool Bytes(void* out, uint32_t length)
    {
        if (!Has(length))
            return Refuse(CFrameRefusal::kCutShort, m_nOffset);
        if (length)
            std::memcpy(out, m_pFrame + m_nOffset, length);
        m_nOffset += length;
        return true;
    }
    // Steps over a field the caller reads in place (an image, a block).
    bool Skip(uint32_t length);
    uint32_t GetOffset() const { return m_nOffset; }
    uint32_t GetRemaining() const { return m_nOffset <= m_nLength ? m_nLength - m_nOffset : 0; }

private:
    bool Has(uint32_t bytes) const { return m_nOffset <= m_nLength && m_nLength - m_nOffset >= bytes; }

    const uint8_t* m_pFrame;
    uint32_t m_nLength;
    uint32_t m_nOffset;
    CFrameRefusal m_refusal;
};

// The receiver's note of why the frame it is reading was refused: cleared
// before a frame is read, filled by the first refusal of any reader over
// it, read when the frame's reading gave up. Main thread only.
void BeginFrameRefusals();
const CFrameRefusal& GetFrameRefusal();
// The reason as the log line states it ("cut short at offset 9 of a frame
// of 12 bytes", ...); an empty refusal is a payload this build does not read.
void FormatFrameRefusal(const CFrameRefusal& refusal, char* out, uint32_t outSize);

// How a class reads the reference at the head of its payload.
enum class CObjectReferenceMode : uint8_t {
    kRequired, // an unknown pair drops the message
    kOptional, // an unknown pair leaves the target -1 and the message runs
    kNone,     // no reference
    kNullOrKnown, // (0, -1) leaves the id -1; any other unknown pair drops it
};

// Sender: the target's controller pair. False when the registry does not
// find the target; with `nullWhenMissing` the pair (0, -1) is written then
// and the result is true.
bool WriteObjectReference(CMessagePayloadWriter& writer, int32_t targetId, bool nullWhenMissing);
// Receiver: the local id of the pair through the game's remote-id map. False
// when the frame is too short, or the pair is unknown in required mode; in
// optional mode an unknown pair gives -1. The pair (0, -1) is never known.
bool ReadObjectReference(CMessageFrameReader& reader, CObjectReferenceMode mode, int32_t& targetId);

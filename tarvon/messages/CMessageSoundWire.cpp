// The wire forms of the sound and music messages, and the runs of the voice
// entry and song messages.
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/messages/CMessageSound.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

namespace {

// The two voice rows whose strings a creature keeps loaded.
constexpr int kPreloadedVoiceRows[] = {12, 21};
// Eight zero bytes close a start-song payload, making it 4 + 1 + 8 = 13 bytes long. Marshal and
// Unmarshal share this constant and must stay in step.
constexpr uint32_t kStartSongPadding = 8;

// Tells whether a voice entry lies in one of the two preloaded ranges, taken from the rule tables.
// Each range is half open: a start of 10 and a count of 5 cover entries 10 to 14, and a count of 0
// covers none.
bool InVoicePreloadRange(const CVasGame& game, int32_t index)
{
    bool first = true;
    for (int row : kPreloadedVoiceRows) {
        const int32_t start = game.m_ruleTables.m_speechFirst[row];
        const int32_t count = game.m_ruleTables.m_speechCount[row];
        // The second range is in use only when it starts past entry 0.
        if ((first || start != 0) && index >= start && index < start + count)
            return true;
        first = false;
    }
    return false;
}

} // namespace

// The name goes out as a length byte and only the characters in use, so "DOOR" takes five bytes.
// The flag is not sent, and Unmarshal sets it itself.
void CMessagePlaySoundRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    uint8_t length = 0;
    // The length is tested before the character, because a name of eight characters fills its
    // buffer and need not have a NUL.
    while (length < 8 && m_sound.GetResRef()[length] != '\0')
        ++length;
    writer.U8(length);
    writer.Bytes(m_sound.GetResRef(), length);
    writer.U8(m_channel);
    writer.U8(m_extra);
    writer.Take(out, outSize);
}

int32_t CMessagePlaySoundRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    if (!ReadShortName(reader, "a sound name length", m_sound) || !reader.U8(m_channel) || !reader.U8(m_extra))
        return 0;
    // The sender has played it already when the flag was clear; a receiver
    // plays it once.
    m_flag = 0;
    return 1;
}

// The target reference is the whole message; the receiver finds the area through it.
void CMessageStartCombatMusic::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageStartCombatMusic::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

void CMessageSetSound::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U8(m_index);
        writer.U32(m_strref);
    }
    writer.Take(out, outSize);
}

// The index comes before the string reference, as Marshal wrote them. The reads run left to right,
// so their order here is the order in the frame.
int32_t CMessageSetSound::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_index) && reader.U32(m_strref) ? 1 : 0;
}

// Needs a registered creature as its target; for a missing object or one of another type the
// message does nothing.
void CMessageSetSound::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    // The entry is stored before any reload, so that the strings loaded next are those of the new
    // reference.
    if (m_index < CGameSprite::kVoiceEntries)
        creature->m_baseStats.m_speech[m_index] = m_strref;
    if (InVoicePreloadRange(*game, m_index))
        creature->LoadVoiceStrings();
}

// Names an area instead of an object, so no reference is written. The name takes a fixed eight
// bytes with no length before it, which gives 8 + 4 + 1 = 13 bytes.
void CMessageSetMusic::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.Bytes(m_area.GetResRef(), 8);
    writer.I32(m_song);
    writer.U8(m_slot);
    writer.Take(out, outSize);
}

int32_t CMessageSetMusic::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8];
    if (!reader.Bytes(name, 8) || !reader.I32(m_song) || !reader.U8(m_slot))
        return 0;
    // The area is assigned only after every read has succeeded, so a short frame leaves the old
    // name in place.
    m_area = name;
    return 1;
}

void CMessageStartSong::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.I32(m_startMode);
    writer.U8(m_songType);
    const uint8_t padding[kStartSongPadding] = {};
    writer.Bytes(padding, kStartSongPadding);
    writer.Take(out, outSize);
}

int32_t CMessageStartSong::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t padding[kStartSongPadding];
    // The padding is read and dropped, but it must be there: a frame that ends after the song type
    // is refused.
    return reader.I32(m_startMode) && reader.U8(m_songType) && reader.Bytes(padding, kStartSongPadding) ? 1 : 0;
}

void CMessageStartSong::Run()
{
    CVasGame* game = GameGetGame();
    // Without a game or a visible area nothing is started. The song type is an unsigned byte, so
    // the widened value stays within 0 to 255.
    if (CGameArea* area = game ? game->GetVisibleArea() : nullptr)
        area->SetSong(int16_t(m_songType), m_startMode, 1);
}

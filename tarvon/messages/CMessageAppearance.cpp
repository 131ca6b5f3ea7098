// A creature's colours, portraits and familiar standing, and the game's
// familiar summoner, kept alike on every machine.

#include "tarvon/messages/CMessageAppearance.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/script/CAIObjectType.h"

namespace {

constexpr uint8_t kEAFamiliar = 3;
constexpr uint8_t kEANeutral = 128;

// Shared by both portrait messages, which differ only in the field their Run fills. The name
// follows the reference as a length byte and that many characters, the form ReadShortName takes
// apart on the other side. An empty name is a single zero byte.
void MarshalPortrait(int32_t targetId, const CResRef& portrait, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, targetId, true);
    uint8_t length = 0;
    // The bound of 8 is needed because a full-length name carries no terminator.
    while (length < 8 && portrait.GetResRef()[length] != '\0')
        ++length;
    writer.U8(length);
    writer.Bytes(portrait.GetResRef(), length);
    writer.Take(out, outSize);
}

} // namespace

// The colours and the apply byte are written only after a reference has been written, since
// Unmarshal expects the reference first.
void CMessageColorChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.Bytes(m_colors, 7);
        writer.U8(m_apply);
    }
    writer.Take(out, outSize);
}

// The && chain fixes the reading order and stops at the first field that fails, giving 0. Fields
// read before that point keep their new values, so a message that returned 0 should not be run.
int32_t CMessageColorChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.Bytes(m_colors, 7) && reader.U8(m_apply)
               ? 1
               : 0;
}

// The stored colours change whatever the apply flag says; the flag only decides whether the
// animation shows them now. With apply 0 the new colours stay in the statistics, where a later
// colour reset picks them up.
void CMessageColorChange::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    for (uint8_t location = 0; location < 7; ++location) {
        creature->m_baseStats.m_colors[location] = m_colors[location];
        // Tested for each colour, so a creature without an animation still gets all seven stored.
        if (m_apply && creature->m_pAnimation != nullptr)
            creature->m_pAnimation->SetColorRange(location, m_colors[location]);
    }
}

void CMessageColorReset::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageColorReset::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

// Changes only the animation and leaves the statistics alone, so a creature without one needs no
// work.
void CMessageColorReset::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr || creature->m_pAnimation == nullptr)
        return;
    // Location 7 takes the byte after the seven colours, as the animation
    // keeps eight ranges.
    const CCreatureFileBaseStats& stats = creature->m_baseStats;
    // The loop runs one past the seven stored colours, so the index test is what keeps location 7
    // from reading beyond m_colors.
    for (uint8_t location = 0; location < 8; ++location)
        creature->m_pAnimation->SetColorRange(location,
                                              location < 7 ? stats.m_colors[location] : stats.m_effectVersion);
    creature->m_pAnimation->ClearColorEffectsAll();
}

void CMessageSetPortraitSmall::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalPortrait(m_targetId, m_portrait, out, outSize);
}

int32_t CMessageSetPortraitSmall::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId)
                   && ReadShortName(reader, "portrait name length", m_portrait)
               ? 1
               : 0;
}

// An unknown creature is not an error here: the frame is accepted with an optional reference, and
// the null result simply skips the copy.
void CMessageSetPortraitSmall::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        m_portrait.CopyTo(reinterpret_cast<uint8_t*>(creature->m_baseStats.m_portraitSmall));
}

void CMessageSetPortraitLarge::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalPortrait(m_targetId, m_portrait, out, outSize);
}

int32_t CMessageSetPortraitLarge::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId)
                   && ReadShortName(reader, "portrait name length", m_portrait)
               ? 1
               : 0;
}

void CMessageSetPortraitLarge::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        m_portrait.CopyTo(reinterpret_cast<uint8_t*>(creature->m_baseStats.m_portraitLarge));
}

void CMessageFamiliarAdd::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.U8(m_add);
    writer.Take(out, outSize);
}

int32_t CMessageFamiliarAdd::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_add) ? 1 : 0;
}

// Creatures not marked global are left untouched, in both their type and the familiar list.
void CMessageFamiliarAdd::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    CVasGame* game = GameGetGame();
    if (creature == nullptr || !creature->m_bGlobal)
        return;
    // The whole type is replaced, so that a familiar matches no script's
    // class or race test of the creature it was.
    CAIObjectType type;
    // Every field but this one keeps the value a new CAIObjectType starts with. With m_add 1 the
    // creature gets 3 and joins the list; with m_add 0 it gets 128 and leaves it. The earlier type
    // is not saved, so removal does not bring it back.
    type.m_ea = m_add ? kEAFamiliar : kEANeutral;
    creature->SetAITypeAll(type, 1, 0);
    if (m_add)
        game->AddFamiliar(creature->m_id);
    else
        game->RemoveFamiliar(creature->m_id);
}

// The summoner's id goes out as a plain number, not as an object reference, so the receiver reads
// it without looking the object up. The message's own target id is not sent.
void CMessageSetFamiliarSummoner::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.I32(m_clear);
    writer.I32(m_summonerId);
    writer.Take(out, outSize);
}

int32_t CMessageSetFamiliarSummoner::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.I32(m_clear) && reader.I32(m_summonerId) ? 1 : 0;
}

// The flag and the id are set together so that they agree. Clear 0 with summoner 57 stores 1 and
// 57; clear 1 with the same summoner stores 0 and 0, whatever id was carried.
void CMessageSetFamiliarSummoner::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    game->m_bHasFamiliarSummoner = m_clear == 0 ? 1 : 0;
    game->m_nFamiliarSummonerId = m_clear == 0 ? m_summonerId : 0;
}

// The script messages: a slot of an object, a slot of the area script owner
// of the area each machine shows, a creature's dream script.
#include "tarvon/messages/CMessageScripts.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrameNames.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIScript.h"

namespace {

// Returns an object of any type, or null; each caller has to check the type before it casts.
CGameObject* ScriptTarget(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// A name as a length byte and its characters.
void WriteShortName(CMessagePayloadWriter& writer, const CResRef& name)
{
    // Held in a local so that the length byte and the characters come from the same text: a
    // six-letter name goes as the byte 6 and six characters.
    const CString text = name.GetResRefStr();
    writer.U8(uint8_t(text.GetLength()));
    writer.Bytes(text.GetString(), uint32_t(text.GetLength()));
}

} // namespace

void CMessageUpdateScript::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The name goes as a fixed eight bytes without a length, unlike in the other two messages
        // here, so Unmarshal must read exactly eight.
        writer.Bytes(m_script.GetResRef(), 8);
        writer.U16(uint16_t(m_slot));
    }
    writer.Take(out, outSize);
}

int32_t CMessageUpdateScript::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8] = {};
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.Bytes(name, 8) || !reader.I16(m_slot))
        return 0;
    // Set only after every read has succeeded; the target and slot may already be changed when 0
    // is returned.
    m_script = CResRef(name);
    return 1;
}

void CMessageUpdateScript::Run()
{
    CGameObject* object = ScriptTarget(m_targetId);
    // The scripted bit must be present before the cast below; without it the message does nothing.
    if (object == nullptr || (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return;
    // Where another machine controls the object, SetScript sends nothing on.
    static_cast<CGameAIBase*>(object)->SetScript(m_slot, new CAIScript(m_script, true));
}

// Every input ends in slot 0, 4, 5, 6 or 7. A kind read from a frame is therefore never used as an
// index itself: -1, for example, gives 7.
int32_t CMessageSetAreaScript::SlotOfKind(int32_t kind)
{
    switch (kind) {
    case 1:
        return 6;
    case 2:
        return 5;
    case 3:
        return 4;
    case 4:
        return 0;
    default:
        return 7;
    }
}

void CMessageSetAreaScript::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The result is ignored, unlike in CMessageUpdateScript: name and kind are sent even without a
    // target, since Run does not use it.
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_script);
    writer.U16(uint16_t(m_kind));
    writer.Take(out, outSize);
}

int32_t CMessageSetAreaScript::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Reads in the order of Marshal: reference, name, kind. The first failure ends the chain with
    // 0.
    return ReadObjectReference(reader, kReference, m_targetId)
                   && ReadShortName(reader, "a script name length", m_script) && reader.I16(m_kind)
               ? 1
               : 0;
}

void CMessageSetAreaScript::Run()
{
    // Each machine changes the area it shows, whatever the target.
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return;
    CGameObject* owner = ScriptTarget(area->m_areaScriptId);
    // The area holds only an id, so the object found is checked to be an area script before it is
    // cast.
    if (owner == nullptr || owner->GetObjectType() != OBJECT_AREA_SCRIPT)
        return;
    // A reference to the pointer in the array, so the new script lands in the slot itself. As this
    // bypasses SetScript, the old script has to be deleted here, and the slot refilled at once so
    // that it does not keep a dead pointer.
    CAIScript*& slot = static_cast<CGameAIBase*>(owner)->m_scripts[SlotOfKind(m_kind)];
    delete slot;
    slot = new CAIScript(m_script, false);
}

void CMessageDreamScriptResRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_script);
    writer.Take(out, outSize);
}

int32_t CMessageDreamScriptResRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Succeeds only if both fields are read; there is no slot, because a creature has a single
    // dream script.
    return ReadObjectReference(reader, kReference, m_targetId)
                   && ReadShortName(reader, "a script name length", m_script)
               ? 1
               : 0;
}

void CMessageDreamScriptResRef::Run()
{
    CGameObject* object = ScriptTarget(m_targetId);
    // Only a creature has this field, so the exact type is required before the cast to
    // CGameSprite.
    if (object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    CGameSprite& creature = *static_cast<CGameSprite*>(object);
    // The creature owns its dream script: the old one is freed first, which does no harm if it is
    // null, and the new one belongs to the creature.
    delete creature.m_pDreamScript;
    creature.m_pDreamScript = new CAIScript(m_script, false);
}

// The text messages: their payloads, and where they run, the log line, the
// text's sound and the floating text over the target or at a point.
#include "tarvon/messages/CMessageTextDisplay.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// The input state of a machine that leads a dialog: its log takes forced
// lines only.
constexpr int32_t kInputDialogLeading = 1282;
// Channels of a text's sound: unpositioned, and at the target.
constexpr int kChannelText = 6;
constexpr int kChannelTextAtTarget = 14;
// Floating texts without a sound stay this long; they darken over 7 ticks.
constexpr int32_t kFloatDuration = 20;
constexpr uint16_t kFloatFade = 7;

CGameObject* LookUp(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

bool LeadsDialog()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_nGameInputState == kInputDialogLeading;
}

bool DuplicatesFloatingText()
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetOptions()->m_bDuplicateFloatingText != 0;
}

void LogLine(const CString& name, const CString& text, int32_t nameColor, int32_t textColor, int32_t marker)
{
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->DisplayColoredText(name, text, uint32_t(nameColor), uint32_t(textColor),
                                                            marker);
}

// The text (with its sound) of a reference and the name of a name reference.
void Resolve(int32_t nameRef, uint32_t textRef, CString* name, CStringTableEntry& entry)
{
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(textRef, entry);
    if (name != nullptr)
        *name = CGameSprite::NameOfReference(nameRef);
}

// Plays the text's sound in the target's area: unpositioned, or at the
// target. A target that does not exist hears nothing.
void PlayTextSound(const CStringTableEntry& entry, int32_t targetId, int channel, bool atTarget)
{
    CVasGame* game = GameGetGame();
    CGameObject* target = nullptr;
    if (entry.m_soundResRef.IsEmpty() || game == nullptr || targetId == -1 ||
        game->m_objectRegistry.GetShared(uint32_t(targetId), &target) != CGameObjectRegistry::kSuccess)
        return;
    CSound sound;
    if (!sound.SetResRef(CResRef(entry.m_soundResRef)))
        return;
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    sound.SetChannel(channel, target->m_area);
    if (atTarget)
        sound.PlayAtPosition(target->m_position.x, target->m_position.y, 0, 0);
    else
        sound.Play(0);
}

// A text with a sound floats while it plays (and a little after), with its
// time kept; one without for the plain time.
void FloatTiming(const CStringTableEntry& entry, int32_t& duration, int32_t& keep)
{
    duration = kFloatDuration;
    keep = 0;
    if (entry.m_soundResRef.IsEmpty())
        return;
    CSound sound;
    sound.SetResRef(CResRef(entry.m_soundResRef));
    duration = int32_t(sound.GetPlayTime() / 60 + 15);
    keep = 1;
}

// Lifts a creature's text above its body.
int32_t HeightOffset(const CGameObject& object)
{
    if (object.GetObjectType() != CGameObject::kTypeCreature)
        return 0;
    const CGameSprite& creature = static_cast<const CGameSprite&>(object);
    CRect bounds;
    CPoint centre;
    if (creature.m_pAnimation != nullptr)
        creature.m_pAnimation->GetBoundingRect(bounds, centre);
    return creature.m_height + centre.y;
}

enum class CCurrentText {
    kReplace, // the text shown in the object's area goes and a new one comes
    kReText,  // the text shown in the object's area takes the new text
};

struct CFloat {
    int32_t targetId = -1;
    CString text;
    int32_t duration = kFloatDuration;
    int32_t keep = 0;
    CCurrentText current = CCurrentText::kReplace;
    // At a point of the area rather than over the target.
    const CPoint* point = nullptr;
};

// The object's floating text: at most one, reused or replaced while the
// object stays in the area where it shows.
void Float(const CFloat& f)
{
    CGameObject* object = LookUp(f.targetId);
    if (object == nullptr)
        return;
    const CPoint position = f.point != nullptr ? *f.point : object->m_position;
    const int32_t height = f.point != nullptr ? 0 : HeightOffset(*object);
    // The id may name another object by now: only a text counts.
    CGameText* shown = dynamic_cast<CGameText*>(LookUp(object->m_floatingTextId));
    bool owned = true;
    if (shown != nullptr && object->m_area != nullptr && shown->m_area == object->m_area) {
        if (f.current == CCurrentText::kReText) {
            shown->SetText(position, height, f.duration, kFloatFade, f.text, f.keep);
            return;
        }
        object->m_floatingTextId = -1;
        shown->RemoveFromArea();
    } else if (shown == nullptr && f.point != nullptr && object->GetObjectType() == OBJECT_AREA_SCRIPT) {
        // A point text of an area's script belongs to no object.
        owned = false;
    }
    // Without an area nothing shows; a text shown elsewhere stays the
    // object's.
    if (object->m_area == nullptr)
        return;
    CGameText* created = CGameText::Create(object->m_area, position, height, f.duration, kFloatFade, f.text, f.keep,
                                           owned ? object->m_id : -1);
    if (owned)
        object->m_floatingTextId = created != nullptr ? created->m_id : -1;
}

bool ReadI32(CMessageFrameReader& reader, int32_t& value)
{
    return reader.I32(value);
}

bool ReadU32(CMessageFrameReader& reader, uint32_t& value)
{
    return reader.U32(value);
}

} // namespace

// ---------------------------------------------------------------------------
// A line of literal text.

void CMessageDisplayText::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    WriteRecordString(writer, m_name);
    WriteRecordString(writer, m_text);
    writer.I32(m_nameColor);
    writer.I32(m_textColor);
    writer.I32(m_marker);
    writer.U8(m_spare);
    writer.U8(m_bOverhead);
    writer.U8(m_bForced);
    writer.Take(out, outSize);
}

int32_t CMessageDisplayText::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_name) &&
                   ReadRecordString(reader, m_text) && ReadI32(reader, m_nameColor) &&
                   ReadI32(reader, m_textColor) && ReadI32(reader, m_marker) && reader.U8(m_spare) &&
                   reader.U8(m_bOverhead) && reader.U8(m_bForced)
               ? 1
               : 0;
}

void CMessageDisplayText::Run()
{
    if (!(m_bForced == 0 && LeadsDialog()) && !(m_bOverhead && !DuplicatesFloatingText()))
        LogLine(m_name, m_text, m_nameColor, m_textColor, m_marker);
    if (m_bOverhead) {
        CFloat f;
        f.targetId = m_targetId;
        f.text = m_text;
        Float(f);
    }
}

// ---------------------------------------------------------------------------
// A string-table entry, logged and/or floating, with its sound.

void CMessageDisplayTextRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.I32(m_nameRef);
    writer.U32(m_textRef);
    writer.I32(m_nameColor);
    writer.I32(m_textColor);
    writer.I32(m_marker);
    writer.U8(m_spare);
    writer.U8(uint8_t(m_mode));
    writer.U8(m_bPlaySound);
    writer.U8(m_bForced);
    writer.Take(out, outSize);
}

int32_t CMessageDisplayTextRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t mode = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadI32(reader, m_nameRef) ||
        !ReadU32(reader, m_textRef) || !ReadI32(reader, m_nameColor) || !ReadI32(reader, m_textColor) ||
        !ReadI32(reader, m_marker) || !reader.U8(m_spare) || !reader.U8(mode) || !reader.U8(m_bPlaySound) ||
        !reader.U8(m_bForced))
        return 0;
    m_mode = mode;
    return 1;
}

void CMessageDisplayTextRef::Run()
{
    CString name;
    CStringTableEntry entry;
    Resolve(m_nameRef, m_textRef, &name, entry);
    if (m_bPlaySound)
        PlayTextSound(entry, m_targetId, kChannelText, false);
    if (m_mode != 2 && !(m_bForced == 0 && LeadsDialog()) && !(m_mode == 1 && !DuplicatesFloatingText()))
        LogLine(name, entry.m_text, m_nameColor, m_textColor, m_marker);
    if (m_mode == 1 || m_mode == 2) {
        CFloat f;
        f.targetId = m_targetId;
        f.text = entry.m_text;
        FloatTiming(entry, f.duration, f.keep);
        Float(f);
    }
}

// ---------------------------------------------------------------------------
// A creature's sound-set entry.

void CMessageVerbalConstant::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_index);
        writer.U8(m_bOverhead);
    }
    writer.Take(out, outSize);
}

int32_t CMessageVerbalConstant::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadI32(reader, m_index) &&
                   reader.U8(m_bOverhead)
               ? 1
               : 0;
}

void CMessageVerbalConstant::Run()
{
    CGameObject* object = LookUp(m_targetId);
    if (object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature)
        static_cast<CGameSprite*>(object)->PlayVerbalConstant(m_index, m_bOverhead);
}

// ---------------------------------------------------------------------------
// A string-table entry on the machine that controls the target.

void CMessageDisplayTextRefSend::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.I32(m_nameRef);
    writer.U32(m_textRef);
    writer.I32(m_nameColor);
    writer.I32(m_textColor);
    writer.I32(m_marker);
    writer.U8(m_spare);
    writer.U8(m_bOverhead);
    writer.Take(out, outSize);
}

int32_t CMessageDisplayTextRefSend::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadI32(reader, m_nameRef) &&
                   ReadU32(reader, m_textRef) && ReadI32(reader, m_nameColor) && ReadI32(reader, m_textColor) &&
                   ReadI32(reader, m_marker) && reader.U8(m_spare) && reader.U8(m_bOverhead)
               ? 1
               : 0;
}

void CMessageDisplayTextRefSend::Run()
{
    CString name;
    CStringTableEntry entry;
    Resolve(m_nameRef, m_textRef, &name, entry);
    PlayTextSound(entry, m_targetId, kChannelTextAtTarget, true);
    if (!LeadsDialog() && !(m_bOverhead && !DuplicatesFloatingText()))
        LogLine(name, entry.m_text, m_nameColor, m_textColor, m_marker);
    if (m_bOverhead) {
        CFloat f;
        f.targetId = m_targetId;
        f.text = entry.m_text;
        f.current = CCurrentText::kReText;
        Float(f);
    }
}

// ---------------------------------------------------------------------------
// A string-table entry at a point of the target's area.

void CMessageDisplayTextRefPoint::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, m_targetId, true);
    writer.U32(m_textRef);
    writer.I32(m_color);
    writer.I32(m_point.x);
    writer.I32(m_point.y);
    writer.Take(out, outSize);
}

int32_t CMessageDisplayTextRefPoint::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadU32(reader, m_textRef) &&
                   ReadI32(reader, m_color) && ReadI32(reader, m_point.x) && ReadI32(reader, m_point.y)
               ? 1
               : 0;
}

void CMessageDisplayTextRefPoint::Run()
{
    CStringTableEntry entry;
    Resolve(-1, m_textRef, nullptr, entry);
    CFloat f;
    f.targetId = m_targetId;
    f.text = entry.m_text;
    f.current = CCurrentText::kReText;
    f.point = &m_point;
    FloatTiming(entry, f.duration, f.keep);
    Float(f);
}

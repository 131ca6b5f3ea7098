/*
 * Builds the dialog message payloads by appending fields to a fresh ByteWriter in wire order and
 * returning its bytes. The builders that take a text put it first, with its length in front;
 * object references go through one helper, so their two halves keep the same order throughout. No
 * state is kept between calls.
 */
#include "tools/datakit/DialogMessageWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

void DialogReference(ByteWriter& out, const ObjectReference& reference)
{
    out.U32(reference.player);
    out.U32(reference.remote);
}

} // namespace

std::string DialogString(const std::string& text, int lengthOverride)
{
    ByteWriter out;
    // An override changes only the stored length; the text still follows in full. The cast keeps
    // 16 bits, so 65,537 characters would be stored as 1.
    out.U16(uint16_t(lengthOverride != -1 ? lengthOverride : int(text.size())));
    out.Bytes(text);
    return out.Str();
}

std::string EnterDialogPayloadRest(int32_t state, uint8_t flag, int32_t dialogValue, int32_t replyValue)
{
    ByteWriter out;
    out.I32(state);
    out.U8(flag);
    out.I32(dialogValue);
    out.I32(replyValue);
    return out.Str();
}

std::string LoadDialogPayloadRest(const std::string& dialog, int32_t value, const ObjectReference& owner)
{
    ByteWriter out;
    out.Bytes(DialogString(dialog));
    out.I32(value);
    DialogReference(out, owner);
    return out.Str();
}

std::string RemoveRepliesPayloadRest(const std::string& replier, int32_t state, int32_t reply, int32_t colour)
{
    ByteWriter out;
    out.Bytes(DialogString(replier));
    out.I32(state);
    out.I32(reply);
    out.I32(colour);
    return out.Str();
}

std::string DialogStartPayloadRest(const std::string& dialog, const ObjectReference& requester)
{
    ByteWriter out;
    out.Bytes(DialogString(dialog));
    DialogReference(out, requester);
    return out.Str();
}

std::string DialogWaitPayloadRest(int32_t wait, const ObjectReference& waitedFor)
{
    ByteWriter out;
    out.I32(wait);
    DialogReference(out, waitedFor);
    return out.Str();
}

std::string InDialogPayloadRest(uint8_t inDialog, int16_t partner)
{
    ByteWriter out;
    out.U8(inDialog);
    // The cast keeps the bit pattern: a partner of -1 becomes 0xFFFF.
    out.U16(uint16_t(partner));
    return out.Str();
}

std::string DialogNamePayloadRest(const std::string& dialog, int lengthOverride)
{
    ByteWriter out;
    // One byte holds up to 255; a length of 300 is stored as 44.
    out.U8(uint8_t(lengthOverride != -1 ? lengthOverride : int(dialog.size())));
    out.Bytes(dialog);
    return out.Str();
}

} // namespace datakit

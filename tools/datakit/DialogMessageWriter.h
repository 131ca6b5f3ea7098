#pragma once
// The payloads of the dialog messages behind their target reference, field
// by field in wire order, so tests and fuzz seeds state them as a peer
// sends them and can damage single fields.

#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>

namespace datakit {

// A string with its signed 16-bit length; a length other than -1 is
// written as given (a damaged string).
std::string DialogString(const std::string& text, int lengthOverride = -1);
// Enter a state: state index, flag, dialog value, reply value (13 bytes).
std::string EnterDialogPayloadRest(int32_t state, uint8_t flag, int32_t dialogValue, int32_t replyValue);
// Load a dialog: its name, the value, the owner's reference.
std::string LoadDialogPayloadRest(const std::string& dialog, int32_t value, const ObjectReference& owner);
// Remove the replies: the replier's name, state, reply, the replier's colour.
std::string RemoveRepliesPayloadRest(const std::string& replier, int32_t state, int32_t reply, int32_t colour);
// A dialog asked of another machine: the name and the requester's reference.
std::string DialogStartPayloadRest(const std::string& dialog, const ObjectReference& requester);
// A dialog wait: the wait value and the waited-for object's reference.
std::string DialogWaitPayloadRest(int32_t wait, const ObjectReference& waitedFor);
// The in-dialog value and the partner value (16 bits).
std::string InDialogPayloadRest(uint8_t inDialog, int16_t partner);
// A dialog resource name with its one-byte length.
std::string DialogNamePayloadRest(const std::string& dialog, int lengthOverride = -1);

} // namespace datakit

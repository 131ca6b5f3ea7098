#pragma once
// Builds the message that a received frame's subtype names, in its default
// state (both ids 0), ready for its Unmarshal.

#include <cstddef>
#include <cstdint>

class CMessage;

constexpr int kMessageSubtypeCount = 146;

// A new message of subtype 0..145 (the caller deletes it); null for any
// other byte.
CMessage* CreateMessageOfSubtype(int subtype);
// Room for a received message that lives only while it runs: the drain
// builds most messages here instead of on the heap, one per frame.
struct alignas(std::max_align_t) CMessageStorage {
    unsigned char bytes[256];
};
// The same message built in `storage` when it fits, else on the heap; the
// caller gives it back with ReleaseMessage.
CMessage* CreateMessageOfSubtypeIn(int subtype, CMessageStorage& storage);
void ReleaseMessage(CMessage* message, CMessageStorage& storage);
// The class name of a subtype 0..145 ("an unknown message" for any other).
const char* MessageClassName(int subtype);
// Whether the subtype's payload starts with an object reference.
bool MessageSubtypeHasReference(int subtype);

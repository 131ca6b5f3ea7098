#pragma once
// Builds the message that a received frame's subtype names, in its default
// state (both ids 0), ready for its Unmarshal.

#include <cstdint>

class CMessage;

constexpr int kMessageSubtypeCount = 146;

// A new message of subtype 0..145 (the caller deletes it); null for any
// other byte.
CMessage* CreateMessageOfSubtype(int subtype);
// Whether the subtype's payload starts with an object reference.
bool MessageSubtypeHasReference(int subtype);

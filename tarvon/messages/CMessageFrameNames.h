#pragma once
// Names inside a message payload, read the one way every message reads
// them (CMessageFrame.cpp).

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// A name behind its length byte, at most `longest` bytes and kept whole; a
// longer one refuses the frame, naming `what`, rather than being cut to
// some other name.
bool ReadCountedName(CMessageFrameReader& reader, uint8_t longest, const char* what, CString& name);
// A resource name behind its length byte: at most eight bytes, read up to
// its first zero byte, upper-cased.
bool ReadShortName(CMessageFrameReader& reader, const char* what, CResRef& name);
// A resource name in a fixed field of eight bytes, upper-cased: a peer's
// bytes are not trusted to be a name's.
bool ReadNameField(CMessageFrameReader& reader, CResRef& name);

#pragma once
// The records in which scripted objects' actions, triggers and object
// specifiers travel inside message payloads. Strings go as a signed 16-bit
// length and their characters; an object specifier's instance goes as the
// object's reference, so that each machine reads it back as its own id.
// Every reader checks the frame's bounds and refuses what it cannot map.

#include <cstdint>

class CAIAction;
class CAIObjectType;
class CAITrigger;
class CMessageFrameReader;
class CMessagePayloadWriter;
class CString;

// Longer strings are cut to the longest length the record can state.
void WriteRecordString(CMessagePayloadWriter& writer, const CString& text);
// False for a negative length or one that runs past the frame.
bool ReadRecordString(CMessageFrameReader& reader, CString& text);

// 22 + name length bytes.
void WriteObjectSpecifier(CMessagePayloadWriter& writer, const CAIObjectType& type);
// False when the frame is cut, or when the instance's reference is neither
// known here nor the empty pair (0, -1), which reads as instance -1.
bool ReadObjectSpecifier(CMessageFrameReader& reader, CAIObjectType& type);
// The record in its two halves, for a payload that puts a field between
// them: the name with the seven identifier bytes (9 + name length), then
// the instance's reference and the five special-case bytes (13). The read
// halves fill `type` only once the second half is read.
void WriteObjectSpecifierHead(CMessagePayloadWriter& writer, const CAIObjectType& type);
void WriteObjectSpecifierTail(CMessagePayloadWriter& writer, const CAIObjectType& type);
bool ReadObjectSpecifierHead(CMessageFrameReader& reader, CString& name, uint8_t ids[7]);
bool ReadObjectSpecifierTail(CMessageFrameReader& reader, const CString& name, const uint8_t ids[7],
                             CAIObjectType& type);

// 92 + the three specifier names and two strings; the flag word and the
// source are not carried (they read as 0 and empty).
void WriteActionRecord(CMessagePayloadWriter& writer, const CAIAction& action);
bool ReadActionRecord(CMessageFrameReader& reader, CAIAction& action);

// The trigger record after the target reference: id, first integer, cause,
// flag word, second and third integers, the two strings.
void WriteTriggerRecord(CMessagePayloadWriter& writer, const CAITrigger& trigger);
bool ReadTriggerRecord(CMessageFrameReader& reader, CAITrigger& trigger);

/*
 * Builds two session messages as byte strings, each opening with 0xFF and a two-letter tag. Both
 * functions append their fields to a local ByteWriter in wire order, so the sequence of calls is
 * itself the format and no state outlives a call. A stated text length changes only the length
 * byte and not the text written after it, so the two can be made to disagree.
 */
#include "tools/datakit/SessionSettingsWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

// The cap at the field size applies only to a negative length: 12 characters in a field of 8 state
// 8. A given length is just reduced to its low byte, so 300 is written as 44.
void Text(ByteWriter& out, const std::string& text, int length, size_t field)
{
    out.U8(uint8_t(length < 0 ? (text.size() < field ? text.size() : field) : size_t(length)));
    out.Fixed(text, field);
}

} // namespace

std::string SessionSettingsFrame(const SessionSettingsRecord& record)
{
    ByteWriter out;
    out.U8(0xFF);
    out.U8('M');
    out.U8('S');
    out.U8(record.fromInGame);
    out.U8(record.sessionState);
    for (uint8_t permission : record.defaults)
        out.U8(permission);
    // The six entries take 4 + 8 + 4 + 4 = 20 bytes each, 120 in all.
    for (const SessionPlayerEntry& player : record.players) {
        out.I32(player.slotPlayerId);
        for (uint8_t permission : player.permissions)
            out.U8(permission);
        out.I32(player.listedId);
        out.I32(player.kickId);
    }
    out.U8(record.resetCharacters);
    for (uint8_t ready : record.ready)
        out.U8(ready);
    for (uint8_t status : record.status)
        out.U8(status);
    for (int32_t controller : record.controllers)
        out.I32(controller);
    out.U8(record.importSetting);
    out.U8(record.sessionOption);
    out.U8(record.acceptJoins);
    out.U8(record.allowReform);
    out.I32(record.partyX);
    out.I32(record.partyY);
    out.I32(record.difficulty);
    out.I32(record.gore);
    out.I32(record.memoryAccess);
    Text(out, record.partyArea, record.partyAreaLength, 8);
    Text(out, record.saveName, record.saveNameLength, 30);
    Text(out, record.gameType, record.gameTypeLength, 10);
    return out.Str();
}

std::string VersionCheckFrame(const VersionCheck& check)
{
    ByteWriter out;
    out.U8(0xFF);
    out.U8('V');
    out.U8('s');
    out.U8(3);
    // The version has no fixed field, so the mode, rate and arena bytes move with the real text
    // size, whatever length is stated here.
    out.U8(uint8_t(check.textLength < 0 ? check.version.size() : size_t(check.textLength)));
    out.Bytes(check.version);
    out.U8(check.gameMode);
    out.I32(check.frameRate);
    out.U8(check.arena);
    return out.Str();
}

} // namespace datakit

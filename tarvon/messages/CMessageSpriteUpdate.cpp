// A creature's snapshot: what it carries, how the controlling machine sends
// only what changed since its last snapshot, and how a peer's snapshot is
// read. Run is in CMessageSpriteUpdateRun.cpp.

#include "tarvon/messages/CMessageSpriteUpdate.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/SpriteSnapshotStats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Stands in for the name of a creature without an area. IsForArea lets it match every area, and
// its seven characters fit the name limit.
constexpr const char* kSnapshotNoArea = "NO_AREA";
// Area names are resource names, at most eight characters.
constexpr uint8_t kSnapshotAreaNameLimit = 8;

// The caller owns the copy and frees it with delete[]. An empty or missing array gives null, not
// an allocation of no elements.
int32_t* SnapshotCopyArray(const int32_t* from, int16_t count)
{
    if (from == nullptr || count <= 0)
        return nullptr;
    auto* copy = new int32_t[size_t(count)];
    std::memcpy(copy, from, size_t(count) * sizeof(int32_t));
    return copy;
}

// The ids of the creature's portrait icons, which is what travels.
int32_t* SnapshotIconIds(const CGameSprite& creature, int16_t count)
{
    if (count <= 0)
        return nullptr;
    auto* ids = new int32_t[size_t(count)];
    for (int16_t i = 0; i < count; ++i)
        ids[i] = creature.m_portraitIcons[size_t(i)].m_id;
    return ids;
}

// The name of the creature's area as a snapshot carries it: the area's own
// text, which the last-sent copy then shares.
void SnapshotTakeAreaName(const CGameSprite& creature, CString& out)
{
    if (creature.m_area != nullptr)
        out = creature.m_area->GetResourceNameText();
    else
        out = kSnapshotNoArea;
}

// A received area name. The usual one is the area the copy stands in: it
// then shares that area's text, which Run recognises by its buffer.
void SnapshotReadAreaName(int32_t creatureId, const char* name, uint8_t length, CString& out)
{
    const CGameSprite* creature = GameResolveCreature(creatureId);
    if (creature != nullptr && creature->m_area != nullptr) {
        const CString& text = creature->m_area->GetResourceNameText();
        // The lengths are compared first, so the byte comparison never runs past the end of either
        // name.
        if (text.GetLength() == length && std::memcmp(text.GetString(), name, length) == 0) {
            out = text;
            return;
        }
    }
    out = CString(name, length);
}

// A null pointer and a count of zero or less both stand for the empty array, so a creature without
// a path matches an empty kept one. The test for n == 0 keeps memcmp away from null pointers.
bool SnapshotSameArray(const std::vector<int32_t>& kept, const int32_t* values, int16_t count)
{
    const size_t n = values != nullptr && count > 0 ? size_t(count) : 0;
    return kept.size() == n && (n == 0 || std::memcmp(kept.data(), values, n * sizeof(int32_t)) == 0);
}

// Stores what SnapshotSameArray compares against later, so both must treat null and non-positive
// counts alike.
void SnapshotKeepArray(std::vector<int32_t>& kept, const int32_t* values, int16_t count)
{
    if (values != nullptr && count > 0)
        kept.assign(values, values + count);
    else
        kept.clear();
}

// Writes a payload whose size was worked out beforehand, little-endian.
class SnapshotBytes {
public:
    // Nothing here checks for the end of the buffer: the size Marshal works out must cover every
    // byte it then writes.
    explicit SnapshotBytes(uint8_t* at) : m_at(at) {}
    void U8(uint8_t value) { *m_at++ = value; }
    void U16(uint16_t value)
    {
        // The low byte goes first whatever the machine's own order, so 0x1234 is written as 34 12.
        m_at[0] = uint8_t(value);
        m_at[1] = uint8_t(value >> 8);
        m_at += 2;
    }
    void U32(uint32_t value)
    {
        m_at[0] = uint8_t(value);
        m_at[1] = uint8_t(value >> 8);
        m_at[2] = uint8_t(value >> 16);
        m_at[3] = uint8_t(value >> 24);
        m_at += 4;
    }
    void I32(int32_t value) { U32(uint32_t(value)); }
    void Bytes(const void* data, uint32_t length)
    {
        std::memcpy(m_at, data, length);
        m_at += length;
    }
    const uint8_t* At() const { return m_at; }

private:
    uint8_t* m_at;
};

// A count and that many 32-bit values, allocated only for a positive count
// and only once every value is in the frame.
bool SnapshotReadArray(CMessageFrameReader& reader, int32_t*& values, int16_t& count, const char* what)
{
    const uint32_t at = reader.GetOffset();
    uint16_t raw = 0;
    if (!reader.U16(raw))
        return false;
    // The count is signed, so a raw value of 0x8000 or more turns negative and is refused.
    const auto n = int16_t(raw);
    if (n < 0)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, raw, what);
    // Compared before allocating, so the size of the array is bounded by the bytes that are there:
    // a count of 3 needs 12 more bytes.
    if (reader.GetRemaining() < uint32_t(n) * 4u)
        return reader.Refuse(CFrameRefusal::kPastEnd, at, raw, what);
    // The old array is freed only after both checks, so a refused count leaves the previous values
    // whole.
    delete[] values;
    values = nullptr;
    count = n;
    if (n > 0) {
        values = new int32_t[size_t(n)];
        // The results need no test, as the remaining size was checked above.
        for (int16_t i = 0; i < n; ++i)
            reader.I32(values[i]);
    }
    return true;
}

} // namespace

CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* creature, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    if (creature != nullptr)
        TakeFrom(*creature);
    else
        m_position = CPoint(-1, -1);
}

// The one id serves as both caller and target of the message.
CMessageSpriteUpdate::CMessageSpriteUpdate(int32_t creatureId)
    : CMessageSpriteUpdate(GameResolveCreature(creatureId), creatureId, creatureId)
{
}

CMessageSpriteUpdate::~CMessageSpriteUpdate()
{
    // Both arrays are the message's own copies, made by TakeFrom or by reading a frame.
    delete[] m_pPath;
    delete[] m_pIcons;
}

// Copies the creature's present state into the message. Most figures come from the active stats,
// but stats 60 and 175 come from the derived ones and the current hit points from the base stats.
// The old arrays are freed first, so it can be called again on the same message.
void CMessageSpriteUpdate::TakeFrom(CGameSprite& creature)
{
    using namespace SnapshotStats;
    const CEffectiveStats& active = creature.GetActiveStats();
    const CEffectiveStats& current = creature.m_derivedStats;
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPathNodes = 0;
    m_nPathIndex = 0;
    // A path is taken only while the creature is in an area; otherwise the message keeps the empty
    // path set just above.
    if (creature.m_area != nullptr && creature.m_pPath != nullptr && creature.m_nPathNodes > 0) {
        m_pPath = SnapshotCopyArray(creature.m_pPath, creature.m_nPathNodes);
        m_nPathNodes = creature.m_nPathNodes;
        m_nPathIndex = creature.m_nPathIndex;
    }
    m_destination = creature.m_destination;
    SnapshotTakeAreaName(creature, m_area);
    m_sequence = creature.m_nSequence;
    m_position = creature.m_position;
    m_facing = creature.m_nDirection;
    m_stateFlags = active.m_stateFlags;
    m_hitPoints = creature.m_baseStats.m_hitPoints;
    m_maxHitPoints = active.*kMaxHitPointsField;
    m_armour[0] = active.*kArmourFields[0];
    m_armour[1] = active.*kArmourFields[1];
    m_armour[2] = active.*kArmourFields[2];
    m_armour[3] = active.*kArmourFields[3];
    m_armour[4] = active.*kArmourFields[4];
    delete[] m_pIcons;
    // The count travels as a signed 16-bit number and a negative one is refused by the reader, so
    // it stops at 32767.
    m_nIcons = int16_t(std::min<size_t>(creature.m_portraitIcons.size(), 0x7FFF));
    m_pIcons = SnapshotIconIds(creature, m_nIcons);
    const CAIObjectType& type = creature.GetAIType();
    m_ea = type.m_ea;
    m_general = type.m_general;
    m_liveEa = creature.m_liveType.m_ea;
    m_liveGeneral = creature.m_liveType.m_general;
    m_moraleFailure = creature.m_bMoraleFailure;
    m_moveScale = creature.GetMoveScale();
    m_hitPointBonus = creature.m_nConstitutionBonus;
    m_bonusFeedback = creature.m_bConstitutionBonusPending;
    m_misc[0] = uint8_t(active.*kMiscellanyFields[0]);
    m_misc[1] = uint8_t(active.*kMiscellanyFields[1]);
    m_misc[2] = uint8_t(active.*kMiscellanyFields[2]);
    m_misc[3] = uint8_t(active.*kMiscellanyFields[3]);
    m_misc[4] = uint8_t(active.*kMiscellanyFields[4]);
    // The last of the six bytes is no stat but the creature's active AI mark, and it travels in
    // the same group.
    m_misc[5] = creature.m_bActiveAI;
    m_stat60 = current.*kStat60Field;
    m_stat175 = uint8_t(current.*kStat175Field);
    std::memcpy(m_spellStates, active.m_spellStates, sizeof m_spellStates);
    // Tells Marshal that the area and icons are fresh and need not be taken again.
    m_bTakenFromCreature = true;
}

// Returns the groups that differ from what was last sent, or 0 when there is nothing to send. It
// changes no state: Marshal records each value as it writes it. The path index is not among the
// values tested below, so progress along an unchanged path sets no group.
uint16_t CMessageSpriteUpdate::CompareWithLastSent(CGameSprite& creature) const
{
    const CSpriteSyncState& state = creature.m_syncState;
    const CSpriteSnapshotValues& sent = state.m_sent;
    // Comparing the buffers first is the cheap case, as the last-sent name usually shares the
    // area's own text. Only different buffers need the characters compared.
    const bool sameArea =
        state.m_area.GetString() == m_area.GetString() || state.m_area.Compare(m_area.GetString()) == 0;
    // Most creatures changed nothing since their last snapshot.
    if (SameValues(sent) && sameArea && SnapshotSameArray(state.m_path, m_pPath, m_nPathNodes) &&
        SnapshotSameArray(state.m_icons, m_pIcons, m_nIcons))
        return 0;
    uint16_t flags = 0;
    // A new path, destination or speed brings position, sequence and facing along, so that the
    // receiver gets the start of the walk together with its route.
    if (!SnapshotSameArray(state.m_path, m_pPath, m_nPathNodes) || sent.m_destination != m_destination ||
        sent.m_moveScale != m_moveScale)
        flags = kGroupPath | kGroupPosition | kGroupSequence | kGroupFacing;
    // While walking, the position and facing tests below are skipped. Without that, each step
    // would set a group although the path already tells where the creature goes.
    const bool walking = m_sequence == CGameSprite::kSeqWalk;
    if (sent.m_sequence != m_sequence) {
        flags |= kGroupSequence;
        // Setting out: every machine starts the walk from the same place.
        if (walking)
            flags |= kGroupPath | kGroupPosition | kGroupSequence | kGroupFacing;
    }
    // A walking creature's position and facing follow from its path.
    if (sent.m_position != m_position && !walking)
        flags |= kGroupPosition;
    if (sent.m_facing != m_facing && !walking)
        flags |= kGroupFacing;
    if (sent.m_stateFlags != m_stateFlags)
        flags |= kGroupStateFlags;
    if (sent.m_hitPoints != m_hitPoints || sent.m_maxHitPoints != m_maxHitPoints)
        flags |= kGroupHitPoints;
    if (std::memcmp(sent.m_armour, m_armour, sizeof m_armour) != 0)
        flags |= kGroupArmour;
    if (!SnapshotSameArray(state.m_icons, m_pIcons, m_nIcons))
        flags |= kGroupIcons;
    // The type from GetAIType and the live type are compared separately, so a change in either one
    // sends all five bytes.
    if (sent.m_ea != m_ea || sent.m_liveEa != m_liveEa || sent.m_moraleFailure != m_moraleFailure ||
        sent.m_general != m_general || sent.m_liveGeneral != m_liveGeneral)
        flags |= kGroupAllegiance;
    if (sent.m_bonusFeedback != m_bonusFeedback || sent.m_hitPointBonus != m_hitPointBonus ||
        std::memcmp(sent.m_misc, m_misc, sizeof m_misc) != 0) {
        flags |= kGroupMiscellany;
        // Stat 75 changes how the creature is placed: place it again.
        if (sent.m_misc[1] != m_misc[1])
            flags |= kGroupPath | kGroupPosition | kGroupSequence | kGroupFacing | kGroupMiscellany;
    }
    if (std::memcmp(sent.m_spellStates, m_spellStates, sizeof m_spellStates) != 0)
        flags |= kGroupSpellStates;
    // Any change also sends the area, so every snapshot built names the area it belongs to. A
    // change of area alone sends that one group.
    if (flags != 0 || !sameArea)
        flags |= kGroupArea;
    return flags;
}

// Builds the payload for what changed and records it as sent in the creature's sync state. Calling
// it therefore has a lasting effect: a second call with nothing changed yields no payload. For an
// unknown creature or an empty set of groups the output stays null with size 0.
void CMessageSpriteUpdate::Marshal(uint8_t** out, uint32_t* outSize)
{
    *out = nullptr;
    *outSize = 0;
    CGameSprite* creature = GameResolveCreature(m_targetId);
    if (creature == nullptr)
        return;
    // The area and icons as they are now (a snapshot built from this
    // creature just took them).
    if (!m_bTakenFromCreature) {
        // A message not filled from a creature has its area and icons taken here; its other fields
        // go out as they were set.
        SnapshotTakeAreaName(*creature, m_area);
        delete[] m_pIcons;
        m_nIcons = int16_t(std::min<size_t>(creature->m_portraitIcons.size(), 0x7FFF));
        m_pIcons = SnapshotIconIds(*creature, m_nIcons);
    }

    CSpriteSyncState& state = creature->m_syncState;
    CSpriteSnapshotValues& sent = state.m_sent;
    const bool sendAll = creature->m_bSendFullUpdate == 1 || state.m_bSendAll;
    // A full update skips the comparison and sends every group, whatever was sent before.
    m_groups = sendAll ? uint16_t(kGroupsAll) : CompareWithLastSent(*creature);
    if (m_groups == 0)
        return;
    if (sendAll) {
        // Both requests are cleared together, now that this payload will answer them.
        creature->m_bSendFullUpdate = 0;
        state.m_bSendAll = 0;
    }

    // The payload is made in one piece of the size its groups give.
    const int16_t pathCount = m_pPath != nullptr ? m_nPathNodes : 0;
    // The count follows the pointer, so a missing array is written as a count of 0 and no values.
    const int16_t iconCount = m_pIcons != nullptr ? m_nIcons : 0;
    const auto areaLength = uint8_t(std::min<int32_t>(m_area.GetLength(), kSnapshotAreaNameLimit));
    // The parts that are always there: 8 bytes of reference, 2 of group bits and 3 for the two
    // closing stats. If only the state flags changed in an area with a six-letter name, the size
    // is 13 + 4 + 1 + 6 = 24.
    uint32_t size = 8 + 2 + 3;
    // The 13 bytes are the count (2), the index (2), the destination (8) and the speed (1). A path
    // of three nodes adds 12 more, 25 in all. Each size here must match what the group's block
    // below writes.
    if (m_groups & kGroupPath)
        size += 13 + 4u * uint32_t(std::max<int16_t>(pathCount, 0));
    if (m_groups & kGroupPosition)
        size += 8;
    if (m_groups & kGroupSequence)
        size += 2;
    if (m_groups & kGroupFacing)
        size += 2;
    if (m_groups & kGroupStateFlags)
        size += 4;
    if (m_groups & kGroupHitPoints)
        size += 4;
    if (m_groups & kGroupArmour)
        size += 10;
    if (m_groups & kGroupIcons)
        size += 2 + 4u * uint32_t(std::max<int16_t>(iconCount, 0));
    if (m_groups & kGroupAllegiance)
        size += 5;
    // One byte of feedback mark, four of hit point bonus and the six miscellany bytes.
    if (m_groups & kGroupMiscellany)
        size += 11;
    if (m_groups & kGroupArea)
        size += 1 + areaLength;
    // Has to equal the size of the spell states array, which is written whole.
    if (m_groups & kGroupSpellStates)
        size += 32;
    // The buffer passes to the caller through out at the end.
    auto* payload = new uint8_t[size];
    SnapshotBytes bytes(payload);
    // The target reference: the creature is the registry's object of the id.
    bytes.I32(creature->m_controllerPlayer);
    bytes.I32(creature->m_controllerObjectId);

    // Each group, once written, is what the other machines hold.
    bytes.U16(m_groups);
    if (m_groups & kGroupPath) {
        bytes.U16(uint16_t(pathCount));
        for (int16_t i = 0; i < pathCount; ++i)
            bytes.I32(m_pPath[i]);
        bytes.U16(uint16_t(m_nPathIndex));
        bytes.I32(m_destination.x);
        bytes.I32(m_destination.y);
        bytes.U8(m_moveScale);
        // Kept with the count that was written, so the next comparison is against what really went
        // out.
        SnapshotKeepArray(state.m_path, m_pPath, pathCount);
        state.m_nPathIndex = m_nPathIndex;
        sent.m_destination = m_destination;
        sent.m_moveScale = m_moveScale;
    }
    if (m_groups & kGroupPosition) {
        bytes.I32(m_position.x);
        bytes.I32(m_position.y);
        sent.m_position = m_position;
    }
    if (m_groups & kGroupSequence) {
        bytes.U16(uint16_t(m_sequence));
        sent.m_sequence = m_sequence;
    }
    if (m_groups & kGroupFacing) {
        bytes.U16(uint16_t(m_facing));
        sent.m_facing = m_facing;
    }
    if (m_groups & kGroupStateFlags) {
        bytes.U32(m_stateFlags);
        sent.m_stateFlags = m_stateFlags;
    }
    if (m_groups & kGroupHitPoints) {
        // Negative values survive the unsigned cast: -5 travels as 0xFFFB and is read back as -5.
        bytes.U16(uint16_t(m_hitPoints));
        bytes.U16(uint16_t(m_maxHitPoints));
        sent.m_hitPoints = m_hitPoints;
        sent.m_maxHitPoints = m_maxHitPoints;
    }
    if (m_groups & kGroupArmour) {
        for (int16_t value : m_armour)
            bytes.U16(uint16_t(value));
        std::memcpy(sent.m_armour, m_armour, sizeof m_armour);
    }
    if (m_groups & kGroupIcons) {
        bytes.U16(uint16_t(iconCount));
        for (int16_t i = 0; i < iconCount; ++i)
            bytes.I32(m_pIcons[i]);
        SnapshotKeepArray(state.m_icons, m_pIcons, iconCount);
    }
    if (m_groups & kGroupAllegiance) {
        bytes.U8(m_ea);
        bytes.U8(m_liveEa);
        bytes.U8(m_moraleFailure);
        bytes.U8(m_general);
        bytes.U8(m_liveGeneral);
        sent.m_ea = m_ea;
        sent.m_liveEa = m_liveEa;
        sent.m_moraleFailure = m_moraleFailure;
        sent.m_general = m_general;
        sent.m_liveGeneral = m_liveGeneral;
    }
    if (m_groups & kGroupMiscellany) {
        bytes.U8(m_bonusFeedback);
        bytes.I32(m_hitPointBonus);
        bytes.Bytes(m_misc, sizeof m_misc);
        sent.m_bonusFeedback = m_bonusFeedback;
        sent.m_hitPointBonus = m_hitPointBonus;
        std::memcpy(sent.m_misc, m_misc, sizeof m_misc);
    }
    if (m_groups & kGroupArea) {
        bytes.U8(areaLength);
        bytes.Bytes(m_area.GetString(), areaLength);
        // Assigning the whole string lets the kept name share its text, which the buffer test in
        // CompareWithLastSent relies on for its quick answer. A shortened name is kept as it was
        // sent.
        if (areaLength == m_area.GetLength())
            state.m_area = m_area;
        else
            state.m_area = CString(m_area.GetString(), areaLength);
    }
    if (m_groups & kGroupSpellStates) {
        bytes.Bytes(m_spellStates, sizeof m_spellStates);
        std::memcpy(sent.m_spellStates, m_spellStates, sizeof m_spellStates);
    }
    // These two stats belong to no group and close every payload, whichever groups it has.
    bytes.U16(uint16_t(m_stat60));
    bytes.U8(m_stat175);
    *out = payload;
    *outSize = size;
}

int32_t CMessageSpriteUpdate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The target is read first because ReadGroups needs its id to find the creature when it reads
    // the area's name.
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    return ReadGroups(reader) ? 1 : 0;
}

// Reads the groups in the order Marshal writes them. A group whose bit is clear leaves its members
// as they were, so m_groups must be consulted before a value is taken as received. When a read
// fails, the groups before it have already been stored.
bool CMessageSpriteUpdate::ReadGroups(CMessageFrameReader& reader)
{
    if (!reader.U16(m_groups))
        return false;
    if (m_groups & kGroupPath) {
        if (!SnapshotReadArray(reader, m_pPath, m_nPathNodes, "a path node count of") ||
            !reader.I16(m_nPathIndex) || !reader.I32(m_destination.x) || !reader.I32(m_destination.y) ||
            !reader.U8(m_moveScale))
            return false;
    }
    if ((m_groups & kGroupPosition) && !(reader.I32(m_position.x) && reader.I32(m_position.y)))
        return false;
    if ((m_groups & kGroupSequence) && !reader.I16(m_sequence))
        return false;
    if ((m_groups & kGroupFacing) && !reader.I16(m_facing))
        return false;
    if ((m_groups & kGroupStateFlags) && !reader.U32(m_stateFlags))
        return false;
    if ((m_groups & kGroupHitPoints) && !(reader.I16(m_hitPoints) && reader.I16(m_maxHitPoints)))
        return false;
    // The five values are read one at a time, so the byte order does not depend on the machine.
    if (m_groups & kGroupArmour)
        for (int16_t& value : m_armour)
            if (!reader.I16(value))
                return false;
    if ((m_groups & kGroupIcons) && !SnapshotReadArray(reader, m_pIcons, m_nIcons, "an icon count of"))
        return false;
    if ((m_groups & kGroupAllegiance) && !(reader.U8(m_ea) && reader.U8(m_liveEa) && reader.U8(m_moraleFailure) &&
                                           reader.U8(m_general) && reader.U8(m_liveGeneral)))
        return false;
    if ((m_groups & kGroupMiscellany) &&
        !(reader.U8(m_bonusFeedback) && reader.I32(m_hitPointBonus) && reader.Bytes(m_misc, sizeof m_misc)))
        return false;
    if (m_groups & kGroupArea) {
        uint8_t length = 0;
        char name[kSnapshotAreaNameLimit + 1] = {};
        if (!reader.U8(length))
            return false;
        // Tested before the characters are read, as the buffer holds eight and a closing NUL. The
        // offset goes back by one to point at the length byte itself.
        if (length > kSnapshotAreaNameLimit)
            return reader.Refuse(CFrameRefusal::kOutOfRange, reader.GetOffset() - 1, length,
                                 "the area name's length");
        if (!reader.Bytes(name, length))
            return false;
        SnapshotReadAreaName(m_targetId, name, length, m_area);
    }
    if ((m_groups & kGroupSpellStates) && !reader.Bytes(m_spellStates, sizeof m_spellStates))
        return false;
    // Reached for every set of groups, even an empty one: a frame without the two closing stats is
    // refused.
    return reader.I16(m_stat60) && reader.U8(m_stat175);
}

// Case is ignored here, unlike in the matching of a received name. A snapshot without an area is
// accepted for every area.
bool CMessageSpriteUpdate::IsForArea(const CString& area) const
{
    return m_area.CompareNoCase(kSnapshotNoArea) == 0 || m_area.CompareNoCase(area.GetString()) == 0;
}

// Gives the movement of one step toward a waypoint in 1/1024 units, with y on the square ground
// scale, 4/3 of its map value. From (0, 0) to (30, 30) the ground offset is (30, 40) and the
// distance 50.
CPoint CMessageSpriteUpdate::StepToward(const CPoint& from, const CPoint& waypoint, uint8_t moveScale)
{
    const int32_t dx = waypoint.x - from.x;
    const int32_t dy = waypoint.y - from.y;
    // y counts 4/3 on the ground's square scale.
    const uint32_t squareY = uint32_t(16 * dy * dy) / 9u;
    // Adding 0.5 rounds the distance to the nearest whole number. A distance of 0 is handled next,
    // since both branches below would otherwise work with a divisor that has no meaning.
    const auto d = int32_t(std::sqrt(double(int64_t(dx) * dx + squareY)) + 0.5);
    if (d == 0)
        return CPoint(0, 0);
    // The products below are made in 64 bits, because a long distance times 1024 and the speed may
    // not fit in 32.
    const int64_t v = moveScale;
    const int64_t ySquare = int64_t(dy) * 4 / 3;
    // Slow creatures move by exactly their speed along the line. For the (30, 40) offset at speed
    // 8, x is 30 * 1024 * 8 / 50 = 4915 and y is 6553, both cut toward zero.
    if (v < 9)
        return CPoint(int32_t(int64_t(dx) * 1024 * v / d), int32_t(ySquare * 1024 * v / d));
    // From speed 9 the way is split into a whole number of equal steps, so the last one ends at
    // the waypoint. At speed 10 a distance of 50 takes (50 + 5) / 10 = 5 steps of (6144, 8192). A
    // distance shorter than the speed takes one step, which also keeps the divisor from being 0.
    const int64_t n = d < v ? 1 : (d + v / 2) / v;
    return CPoint(int32_t(int64_t(dx) * 1024 / n), int32_t(ySquare * 1024 / n));
}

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

constexpr const char* kSnapshotNoArea = "NO_AREA";
// Area names are resource names, at most eight characters.
constexpr uint8_t kSnapshotAreaNameLimit = 8;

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

// The name of the creature's area as a snapshot carries it. The last-sent
// copy usually holds that very name: the snapshot then shares its text
// instead of building its own for every creature on every pass.
CString SnapshotAreaName(const CGameSprite& creature)
{
    if (creature.m_area == nullptr)
        return CString(kSnapshotNoArea);
    const char* name = creature.m_area->m_resourceName.GetResRef();
    const int length = int(strnlen(name, 8));
    const CString& sent = creature.m_syncState.m_area;
    if (sent.GetLength() == length && std::memcmp(sent.GetString(), name, size_t(length)) == 0)
        return sent;
    return CString(name, length);
}

// Groups of a fixed size, compared as words: the comparison runs for every
// creature on every pass, most of which changed nothing.
template <size_t N>
bool SnapshotSameBytes(const void* a, const void* b)
{
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        uint64_t p = 0, q = 0;
        std::memcpy(&p, x + i, 8);
        std::memcpy(&q, y + i, 8);
        differ |= p ^ q;
    }
    for (; i < N; ++i)
        differ |= uint64_t(x[i] ^ y[i]);
    return differ == 0;
}

bool SnapshotSameArray(const std::vector<int32_t>& kept, const int32_t* values, int16_t count)
{
    const size_t n = values != nullptr && count > 0 ? size_t(count) : 0;
    return kept.size() == n && (n == 0 || std::memcmp(kept.data(), values, n * sizeof(int32_t)) == 0);
}

void SnapshotKeepArray(std::vector<int32_t>& kept, const int32_t* values, int16_t count)
{
    if (values != nullptr && count > 0)
        kept.assign(values, values + count);
    else
        kept.clear();
}

// The groups gathered on the stack and handed to the payload writer in a
// few pieces, rather than one call per field: a snapshot of every changed
// creature is built on every pass.
class SnapshotGroupWriter {
public:
    explicit SnapshotGroupWriter(CMessagePayloadWriter& writer) : m_writer(writer) {}
    void U8(uint8_t value)
    {
        Room(1);
        m_bytes[m_size++] = value;
    }
    void U16(uint16_t value)
    {
        Room(2);
        m_bytes[m_size++] = uint8_t(value);
        m_bytes[m_size++] = uint8_t(value >> 8);
    }
    void U32(uint32_t value)
    {
        Room(4);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes[m_size++] = uint8_t(value >> shift);
    }
    void I32(int32_t value) { U32(uint32_t(value)); }
    void Bytes(const void* data, uint32_t length)
    {
        if (length > sizeof m_bytes - m_size) {
            Flush();
            if (length > sizeof m_bytes) {
                m_writer.Bytes(data, length);
                return;
            }
        }
        std::memcpy(m_bytes + m_size, data, length);
        m_size += length;
    }
    // Everything gathered goes to the payload writer.
    void Flush()
    {
        if (m_size != 0)
            m_writer.Bytes(m_bytes, m_size);
        m_size = 0;
    }

private:
    void Room(uint32_t length)
    {
        if (sizeof m_bytes - m_size < length)
            Flush();
    }
    CMessagePayloadWriter& m_writer;
    uint8_t m_bytes[256];
    uint32_t m_size = 0;
};

// A count and that many 32-bit values, allocated only for a positive count
// and only once every value is in the frame.
bool SnapshotReadArray(CMessageFrameReader& reader, int32_t*& values, int16_t& count, const char* what)
{
    const uint32_t at = reader.GetOffset();
    uint16_t raw = 0;
    if (!reader.U16(raw))
        return false;
    const auto n = int16_t(raw);
    if (n < 0)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, raw, what);
    if (reader.GetRemaining() < uint32_t(n) * 4u)
        return reader.Refuse(CFrameRefusal::kPastEnd, at, raw, what);
    delete[] values;
    values = nullptr;
    count = n;
    if (n > 0) {
        values = new int32_t[size_t(n)];
        for (int16_t i = 0; i < n; ++i)
            reader.I32(values[i]);
    }
    return true;
}

bool SnapshotReadI16(CMessageFrameReader& reader, int16_t& value)
{
    uint16_t raw = 0;
    if (!reader.U16(raw))
        return false;
    value = int16_t(raw);
    return true;
}

} // namespace

CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* creature, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    if (creature != nullptr)
        TakeFrom(*creature);
}

CMessageSpriteUpdate::CMessageSpriteUpdate(int32_t creatureId)
    : CMessageSpriteUpdate(GameResolveCreature(creatureId), creatureId, creatureId)
{
}

CMessageSpriteUpdate::~CMessageSpriteUpdate()
{
    delete[] m_pPath;
    delete[] m_pIcons;
}

void CMessageSpriteUpdate::TakeFrom(CGameSprite& creature)
{
    using SnapshotStats::StatReader;
    static const StatReader maxHitPoints(SnapshotStats::kMaxHitPoints);
    static const StatReader armour[5] = {
        StatReader(SnapshotStats::kFirstArmour), StatReader(SnapshotStats::kFirstArmour + 1),
        StatReader(SnapshotStats::kFirstArmour + 2), StatReader(SnapshotStats::kFirstArmour + 3),
        StatReader(SnapshotStats::kFirstArmour + 4)};
    static const StatReader misc[5] = {
        StatReader(SnapshotStats::kMiscellany[0]), StatReader(SnapshotStats::kMiscellany[1]),
        StatReader(SnapshotStats::kMiscellany[2]), StatReader(SnapshotStats::kMiscellany[3]),
        StatReader(SnapshotStats::kMiscellany[4])};
    static const StatReader stat60(SnapshotStats::kStat60);
    static const StatReader stat175(SnapshotStats::kStat175);
    const CEffectiveStats& active = creature.GetActiveStats();
    const CEffectiveStats& current = creature.m_derivedStats;
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPathNodes = 0;
    m_nPathIndex = 0;
    if (creature.m_area != nullptr && creature.m_pPath != nullptr && creature.m_nPathNodes > 0) {
        m_pPath = SnapshotCopyArray(creature.m_pPath, creature.m_nPathNodes);
        m_nPathNodes = creature.m_nPathNodes;
        m_nPathIndex = creature.m_nPathIndex;
    }
    m_destination = creature.m_destination;
    m_area = SnapshotAreaName(creature);
    m_sequence = creature.m_nSequence;
    m_position = creature.m_position;
    m_facing = creature.m_nDirection;
    m_stateFlags = active.m_stateFlags;
    m_hitPoints = creature.m_baseStats.m_hitPoints;
    m_maxHitPoints = int16_t(maxHitPoints(active));
    for (int i = 0; i < 5; ++i)
        m_armour[i] = int16_t(armour[i](active));
    delete[] m_pIcons;
    m_pIcons = nullptr;
    m_nIcons = int16_t(std::min<size_t>(creature.m_portraitIcons.size(), 0x7FFF));
    m_pIcons = SnapshotIconIds(creature, m_nIcons);
    m_ea = creature.GetAIType().m_ea;
    m_general = creature.GetAIType().m_general;
    m_liveEa = creature.m_liveType.m_ea;
    m_liveGeneral = creature.m_liveType.m_general;
    m_moraleFailure = creature.m_bMoraleFailure;
    m_moveScale = creature.GetMoveScale();
    m_hitPointBonus = creature.m_nConstitutionBonus;
    m_bonusFeedback = creature.m_bConstitutionBonusPending;
    for (int i = 0; i < 5; ++i)
        m_misc[i] = uint8_t(misc[i](active));
    m_misc[5] = creature.m_bActiveAI;
    m_stat60 = int16_t(stat60(current));
    m_stat175 = uint8_t(stat175(current));
    std::memcpy(m_spellStates, active.m_spellStates, sizeof m_spellStates);
    m_bTakenFromCreature = true;
}

uint16_t CMessageSpriteUpdate::CompareWithLastSent(CGameSprite& creature) const
{
    const CSpriteSyncState& sent = creature.m_syncState;
    uint16_t flags = 0;
    if (!SnapshotSameArray(sent.m_path, m_pPath, m_nPathNodes) || sent.m_destination != m_destination ||
        sent.m_moveScale != m_moveScale)
        flags = kGroupPath | kGroupPosition | kGroupSequence | kGroupFacing;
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
    if (sent.m_nHitPoints != m_hitPoints || sent.m_nMaxHitPoints != m_maxHitPoints)
        flags |= kGroupHitPoints;
    if (!SnapshotSameBytes<sizeof m_armour>(sent.m_armour, m_armour))
        flags |= kGroupArmour;
    if (!SnapshotSameArray(sent.m_icons, m_pIcons, m_nIcons))
        flags |= kGroupIcons;
    const uint8_t allegiance[5] = {m_ea, m_liveEa, m_moraleFailure, m_general, m_liveGeneral};
    if (!SnapshotSameBytes<sizeof allegiance>(sent.m_allegiance, allegiance))
        flags |= kGroupAllegiance;
    if (sent.m_bonusFeedback != m_bonusFeedback || sent.m_hitPointBonus != m_hitPointBonus ||
        !SnapshotSameBytes<sizeof m_misc>(sent.m_misc, m_misc)) {
        flags |= kGroupMiscellany;
        // Stat 75 changes how the creature is placed: place it again.
        if (sent.m_misc[1] != m_misc[1])
            flags |= kGroupPath | kGroupPosition | kGroupSequence | kGroupFacing | kGroupMiscellany;
    }
    if (!SnapshotSameBytes<sizeof m_spellStates>(sent.m_spellStates, m_spellStates))
        flags |= kGroupSpellStates;
    if (flags != 0 ||
        (sent.m_area.GetString() != m_area.GetString() && sent.m_area.Compare(m_area.GetString()) != 0))
        flags |= kGroupArea;
    return flags;
}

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
        m_area = SnapshotAreaName(*creature);
        delete[] m_pIcons;
        m_nIcons = int16_t(std::min<size_t>(creature->m_portraitIcons.size(), 0x7FFF));
        m_pIcons = SnapshotIconIds(*creature, m_nIcons);
    }

    CSpriteSyncState& sent = creature->m_syncState;
    const bool sendAll = creature->m_bSendFullUpdate == 1 || sent.m_bSendAll;
    m_groups = sendAll ? uint16_t(kGroupsAll) : CompareWithLastSent(*creature);
    // Most creatures changed nothing: they cost the comparison alone, not
    // the reference look-up and a payload.
    if (m_groups == 0)
        return;
    CMessagePayloadWriter writer;
    if (!WriteObjectReference(writer, m_targetId, false))
        return;
    if (sendAll) {
        creature->m_bSendFullUpdate = 0;
        sent.m_bSendAll = 0;
    }

    // Each group, once written, is what the other machines hold.
    SnapshotGroupWriter groups(writer);
    groups.U16(m_groups);
    if (m_groups & kGroupPath) {
        const int16_t count = m_pPath != nullptr ? m_nPathNodes : 0;
        groups.U16(uint16_t(count));
        for (int16_t i = 0; i < count; ++i)
            groups.I32(m_pPath[i]);
        groups.U16(uint16_t(m_nPathIndex));
        groups.I32(m_destination.x);
        groups.I32(m_destination.y);
        groups.U8(m_moveScale);
        SnapshotKeepArray(sent.m_path, m_pPath, count);
        sent.m_nPathIndex = m_nPathIndex;
        sent.m_destination = m_destination;
        sent.m_moveScale = m_moveScale;
    }
    if (m_groups & kGroupPosition) {
        groups.I32(m_position.x);
        groups.I32(m_position.y);
        sent.m_position = m_position;
    }
    if (m_groups & kGroupSequence) {
        groups.U16(uint16_t(m_sequence));
        sent.m_sequence = m_sequence;
    }
    if (m_groups & kGroupFacing) {
        groups.U16(uint16_t(m_facing));
        sent.m_facing = m_facing;
    }
    if (m_groups & kGroupStateFlags) {
        groups.U32(m_stateFlags);
        sent.m_stateFlags = m_stateFlags;
    }
    if (m_groups & kGroupHitPoints) {
        groups.U16(uint16_t(m_hitPoints));
        groups.U16(uint16_t(m_maxHitPoints));
        sent.m_nHitPoints = m_hitPoints;
        sent.m_nMaxHitPoints = m_maxHitPoints;
    }
    if (m_groups & kGroupArmour) {
        for (int16_t value : m_armour)
            groups.U16(uint16_t(value));
        std::memcpy(sent.m_armour, m_armour, sizeof m_armour);
    }
    if (m_groups & kGroupIcons) {
        groups.U16(uint16_t(m_nIcons));
        for (int16_t i = 0; i < m_nIcons; ++i)
            groups.I32(m_pIcons[i]);
        SnapshotKeepArray(sent.m_icons, m_pIcons, m_nIcons);
    }
    if (m_groups & kGroupAllegiance) {
        const uint8_t allegiance[5] = {m_ea, m_liveEa, m_moraleFailure, m_general, m_liveGeneral};
        groups.Bytes(allegiance, sizeof allegiance);
        std::memcpy(sent.m_allegiance, allegiance, sizeof allegiance);
    }
    if (m_groups & kGroupMiscellany) {
        groups.U8(m_bonusFeedback);
        groups.I32(m_hitPointBonus);
        groups.Bytes(m_misc, sizeof m_misc);
        sent.m_bonusFeedback = m_bonusFeedback;
        sent.m_hitPointBonus = m_hitPointBonus;
        std::memcpy(sent.m_misc, m_misc, sizeof m_misc);
    }
    if (m_groups & kGroupArea) {
        const auto length = uint8_t(std::min<int32_t>(m_area.GetLength(), kSnapshotAreaNameLimit));
        groups.U8(length);
        groups.Bytes(m_area.GetString(), length);
        if (length == m_area.GetLength())
            sent.m_area = m_area;
        else
            sent.m_area = CString(m_area.GetString(), length);
    }
    if (m_groups & kGroupSpellStates) {
        groups.Bytes(m_spellStates, sizeof m_spellStates);
        std::memcpy(sent.m_spellStates, m_spellStates, sizeof m_spellStates);
    }
    groups.U16(uint16_t(m_stat60));
    groups.U8(m_stat175);
    groups.Flush();
    writer.Take(out, outSize);
}

int32_t CMessageSpriteUpdate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    return ReadGroups(reader) ? 1 : 0;
}

bool CMessageSpriteUpdate::ReadGroups(CMessageFrameReader& reader)
{
    if (!reader.U16(m_groups))
        return false;
    if (m_groups & kGroupPath) {
        if (!SnapshotReadArray(reader, m_pPath, m_nPathNodes, "a path node count of") ||
            !SnapshotReadI16(reader, m_nPathIndex) || !reader.I32(m_destination.x) || !reader.I32(m_destination.y) ||
            !reader.U8(m_moveScale))
            return false;
    }
    if ((m_groups & kGroupPosition) && !(reader.I32(m_position.x) && reader.I32(m_position.y)))
        return false;
    if ((m_groups & kGroupSequence) && !SnapshotReadI16(reader, m_sequence))
        return false;
    if ((m_groups & kGroupFacing) && !SnapshotReadI16(reader, m_facing))
        return false;
    if ((m_groups & kGroupStateFlags) && !reader.U32(m_stateFlags))
        return false;
    if ((m_groups & kGroupHitPoints) && !(SnapshotReadI16(reader, m_hitPoints) && SnapshotReadI16(reader, m_maxHitPoints)))
        return false;
    if (m_groups & kGroupArmour)
        for (int16_t& value : m_armour)
            if (!SnapshotReadI16(reader, value))
                return false;
    if ((m_groups & kGroupIcons) && !SnapshotReadArray(reader, m_pIcons, m_nIcons, "an icon count of"))
        return false;
    if (m_groups & kGroupAllegiance) {
        uint8_t allegiance[5] = {};
        if (!reader.Bytes(allegiance, sizeof allegiance))
            return false;
        m_ea = allegiance[0];
        m_liveEa = allegiance[1];
        m_moraleFailure = allegiance[2];
        m_general = allegiance[3];
        m_liveGeneral = allegiance[4];
    }
    if ((m_groups & kGroupMiscellany) &&
        !(reader.U8(m_bonusFeedback) && reader.I32(m_hitPointBonus) && reader.Bytes(m_misc, sizeof m_misc)))
        return false;
    if (m_groups & kGroupArea) {
        uint8_t length = 0;
        char name[kSnapshotAreaNameLimit + 1] = {};
        if (!reader.U8(length))
            return false;
        if (length > kSnapshotAreaNameLimit)
            return reader.Refuse(CFrameRefusal::kOutOfRange, reader.GetOffset() - 1, length,
                                 "the area name's length");
        if (!reader.Bytes(name, length))
            return false;
        m_area = CString(name, length);
    }
    if ((m_groups & kGroupSpellStates) && !reader.Bytes(m_spellStates, sizeof m_spellStates))
        return false;
    return SnapshotReadI16(reader, m_stat60) && reader.U8(m_stat175);
}

bool CMessageSpriteUpdate::IsForArea(const CString& area) const
{
    return m_area.CompareNoCase(kSnapshotNoArea) == 0 || m_area.CompareNoCase(area.GetString()) == 0;
}

CPoint CMessageSpriteUpdate::StepToward(const CPoint& from, const CPoint& waypoint, uint8_t moveScale)
{
    const int32_t dx = waypoint.x - from.x;
    const int32_t dy = waypoint.y - from.y;
    // y counts 4/3 on the ground's square scale.
    const uint32_t squareY = uint32_t(16 * dy * dy) / 9u;
    const auto d = int32_t(std::sqrt(double(int64_t(dx) * dx + squareY)) + 0.5);
    if (d == 0)
        return CPoint(0, 0);
    const int64_t v = moveScale;
    const int64_t ySquare = int64_t(dy) * 4 / 3;
    if (v < 9)
        return CPoint(int32_t(int64_t(dx) * 1024 * v / d), int32_t(ySquare * 1024 * v / d));
    const int64_t n = d < v ? 1 : (d + v / 2) / v;
    return CPoint(int32_t(int64_t(dx) * 1024 / n), int32_t(ySquare * 1024 / n));
}

/*
 * Builds the bodies of control-change and removal messages, and a complete container announcement
 * frame. The two writers serialise a record as soon as it is added and keep the bytes, so Build
 * only has to put counts in front and join them. Build leaves the stored records alone and can be
 * called again after more are added.
 */
#include "tools/datakit/ObjectControlWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string LittleEndian32(uint32_t value)
{
    ByteWriter w;
    w.U32(value);
    return w.Str();
}

ObjectControlWriter& ObjectControlWriter::Area(const std::string& name, uint32_t controller, uint16_t firstSerial)
{
    ByteWriter w;
    w.U8(uint8_t(name.size()));
    w.Bytes(name);
    w.U32(controller);
    w.U16(firstSerial);
    m_areas.push_back(w.Str());
    return *this;
}

ObjectControlWriter& ObjectControlWriter::Change(uint32_t oldPlayer, uint32_t oldRemoteId, uint32_t newPlayer,
                                                 uint32_t newRemoteId, uint8_t toLocal)
{
    ByteWriter w;
    w.U32(oldPlayer);
    w.U32(oldRemoteId);
    w.U32(newPlayer);
    w.U32(newRemoteId);
    w.U8(toLocal);
    m_changes.push_back(w.Str());
    return *this;
}

// Replaces the stated count only. With two areas added, AreaCount(5) makes Build write 5 followed
// by the two real records.
ObjectControlWriter& ObjectControlWriter::AreaCount(uint16_t count)
{
    m_areaCount = count;
    return *this;
}

ObjectControlWriter& ObjectControlWriter::ChangeCount(uint16_t count)
{
    m_changeCount = count;
    return *this;
}

std::string ObjectControlWriter::Build() const
{
    ByteWriter w;
    // A negative member means no count was set, so an explicit 0 is still written as 0.
    w.U16(uint16_t(m_areaCount >= 0 ? m_areaCount : int32_t(m_areas.size())));
    for (const std::string& area : m_areas)
        w.Bytes(area);
    w.U16(uint16_t(m_changeCount >= 0 ? m_changeCount : int32_t(m_changes.size())));
    for (const std::string& change : m_changes)
        w.Bytes(change);
    return w.Str();
}

ObjectRemovalWriter& ObjectRemovalWriter::Removal(uint32_t player, uint32_t remoteId)
{
    ByteWriter w;
    w.U32(player);
    w.U32(remoteId);
    m_removals.push_back(w.Str());
    return *this;
}

std::string ObjectRemovalWriter::Build() const
{
    ByteWriter w;
    w.U16(uint16_t(m_removals.size()));
    for (const std::string& removal : m_removals)
        w.Bytes(removal);
    return w.Str();
}

std::string ContainerAddFrame(const ContainerAnnouncement& c)
{
    // The body is built separately because its size has to be written in front of it.
    ByteWriter data;
    data.U8(uint8_t(c.area.size()));
    data.Bytes(c.area);
    data.U16(uint16_t(c.outline.size()));
    data.U16(uint16_t(c.items.size()));
    std::string record = c.record;
    // Pads a short record with zeros or cuts a long one, so the outline starts at a predictable
    // place.
    record.resize(192, '\0');
    data.Bytes(record);
    for (const auto& [x, y] : c.outline) {
        data.U16(uint16_t(x));
        data.U16(uint16_t(y));
    }
    // Copied on purpose, since the item is resized to 20 bytes and the announcement is const.
    for (std::string item : c.items) {
        item.resize(20, '\0');
        data.Bytes(item);
    }
    ByteWriter w;
    w.U8(0xFF);
    w.U8('O');
    w.U8('A');
    w.U32(c.player);
    w.U32(c.remoteId);
    w.U8(17);
    // A six-letter area, four outline points and two items give 1 + 6 + 4 + 192 + 16 + 40 = 259.
    w.U32(uint32_t(data.Str().size()));
    w.Bytes(data.Str());
    return w.Str();
}

} // namespace datakit

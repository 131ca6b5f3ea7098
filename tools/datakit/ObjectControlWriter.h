#pragma once
// Writes the object-control payloads a host sends in a session: control
// changes ('O','C': the areas loaded since the last send, then the change
// records) and removals ('O','D': controller pairs). Counts are written as
// the entries added unless a test sets them on purpose.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

// Four bytes, least significant first.
std::string LittleEndian32(uint32_t value);

class ObjectControlWriter {
public:
    // The name is written as given, its length in one byte (no terminator).
    ObjectControlWriter& Area(const std::string& name, uint32_t controller, uint16_t firstSerial);
    ObjectControlWriter& Change(uint32_t oldPlayer, uint32_t oldRemoteId, uint32_t newPlayer, uint32_t newRemoteId,
                                uint8_t toLocal);
    ObjectControlWriter& AreaCount(uint16_t count);
    ObjectControlWriter& ChangeCount(uint16_t count);
    std::string Build() const;

private:
    std::vector<std::string> m_areas;
    std::vector<std::string> m_changes;
    int32_t m_areaCount = -1;
    int32_t m_changeCount = -1;
};

// A whole 'O','A' frame announcing a container: the controller pair, kind
// 17, the data length, then the area name (its length in one byte), the
// outline and item counts, the 192-byte area container record (padded or
// cut), the outline points and the 20-byte area item records (each padded
// or cut).
struct ContainerAnnouncement {
    uint32_t player = 0;
    uint32_t remoteId = 0;
    std::string area;
    std::string record;
    std::vector<std::pair<int16_t, int16_t>> outline;
    std::vector<std::string> items;
};
std::string ContainerAddFrame(const ContainerAnnouncement& container);

class ObjectRemovalWriter {
public:
    ObjectRemovalWriter& Removal(uint32_t player, uint32_t remoteId);
    std::string Build() const;

private:
    std::vector<std::string> m_removals;
};

} // namespace datakit

/*
 * Builds a talk table and the ENGINEST table that maps engine references into it. Plain entries
 * come first, so their index equals their reference; engine entries follow in list order. A second
 * pass puts in the given texts and sounds, then both files go into the install root.
 */
#include "tests/support/SelfNamingStrings.h"

#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// References from 0xF00000 up print as bare hex, lower ones as decimal: 7 gives "#7", 0xF0026B
// gives "F0026B".
std::string SelfName(uint32_t strref)
{
    char text[16];
    if (strref >= 0xF00000)
        std::snprintf(text, sizeof text, "%X", strref);
    else
        std::snprintf(text, sizeof text, "#%u", strref);
    return text;
}

void WriteSelfNamingStrings(TempDir& install, const std::vector<uint32_t>& engineRefs, int plainCount,
                            const std::map<uint32_t, std::string>& texts,
                            const std::map<uint32_t, std::string>& sounds)
{
    std::vector<datakit::TlkEntry> entries;
    for (int i = 0; i < plainCount; ++i)
        entries.push_back({1, "", 0, 0, SelfName(uint32_t(i))});
    std::map<uint32_t, size_t> engineRows;
    uint32_t last = 0;
    for (uint32_t strref : engineRefs) {
        // A plain reference here would make the map below run to 4 billion
        // rows: plain ones come from plainCount.
        if (strref < 0xF00000) {
            std::fprintf(stderr, "WriteSelfNamingStrings: %u is no engine reference\n", unsigned(strref));
            std::abort();
        }
        // Row is the offset from 0xF00000, value the talk table index. With 64 plain entries, a
        // first reference 0xF0026B puts 64 in row 619. A reference listed twice adds two entries,
        // and the row keeps the later.
        engineRows[strref - 0xF00000] = entries.size();
        entries.push_back({1, "", 0, 0, SelfName(strref)});
        last = std::max(last, strref - 0xF00000);
    }
    auto text = [&](uint32_t strref) {
        const auto it = texts.find(strref);
        return it != texts.end() ? it->second : SelfName(strref);
    };
    // Reads entry.text to find tokens, so the final text must be set before this is called.
    auto sound = [&](uint32_t strref, datakit::TlkEntry& entry) {
        // A given text with a token in it is marked as holding tokens.
        if (entry.text.find('<') != std::string::npos)
            entry.flags |= 4;
        const auto it = sounds.find(strref);
        if (it == sounds.end())
            return;
        entry.flags |= 2;
        entry.sound = it->second;
    };
    for (int i = 0; i < plainCount; ++i) {
        entries[size_t(i)].text = text(uint32_t(i));
        sound(uint32_t(i), entries[size_t(i)]);
    }
    for (const auto& [row, index] : engineRows) {
        entries[index].text = text(row + 0xF00000);
        sound(row + 0xF00000, entries[index]);
    }
    install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
    datakit::TwoDAWriter engine("0");
    engine.Columns({"STRREF"});
    // Rows run without gaps from 0 to the highest one listed, so that row number and offset agree;
    // unlisted rows point at entry 0. With no engine references, row 0 alone is written.
    for (uint32_t row = 0; row <= last; ++row) {
        const auto it = engineRows.find(row);
        engine.Row(std::to_string(row), {std::to_string(it != engineRows.end() ? it->second : 0)});
    }
    install.WriteFile("override/ENGINEST.2da", engine.Build());
}

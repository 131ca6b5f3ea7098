/*
 * Cuts override texts into pieces linked by byte offsets and builds the table that points at each
 * text's first piece; the offsets are settled before either list is turned into bytes.
 */
#include "tools/datakit/OverrideWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteOverridePieces(const std::vector<OverridePiece>& pieces)
{
    ByteWriter w;
    for (const OverridePiece& p : pieces) {
        w.U32(0);
        w.U32(0);
        w.Fixed(p.text, 512);
        w.U32(p.next);
    }
    return w.Str();
}

std::string WriteOverrideTableV1(const std::vector<OverrideEntryV1>& entries, uint32_t version)
{
    ByteWriter w;
    w.Bytes("TLK ");
    w.U32(version);
    w.U32(0);
    w.U32(uint32_t(entries.size()));
    w.U32(20);
    for (const OverrideEntryV1& e : entries) {
        w.I32(e.strref);
        w.Fixed("", 20);
        w.U32(e.firstPiece);
    }
    return w.Str();
}

OverrideV1 WriteOverridesV1(const std::vector<std::pair<int32_t, std::string>>& texts)
{
    std::vector<OverridePiece> pieces;
    std::vector<OverrideEntryV1> entries;
    for (const auto& [strref, text] : texts) {
        // Taken before this text adds its pieces, so it is the offset the first of them will get.
        entries.push_back({strref, uint32_t(pieces.size()) * kOverridePieceSize});
        size_t at = 0;
        // The body runs at least once, so an empty text still gets one piece.
        do {
            OverridePiece p;
            p.text = text.substr(at, 512);
            at += 512;
            // If the first text has 600 bytes, its piece at 0 links to 524 and the piece there
            // ends the chain.
            p.next = at < text.size() ? uint32_t(pieces.size() + 1) * kOverridePieceSize : 0xFFFFFFFF;
            pieces.push_back(p);
        } while (at < text.size());
    }
    return {WriteOverrideTableV1(entries), WriteOverridePieces(pieces)};
}

} // namespace datakit

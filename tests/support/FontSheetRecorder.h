#pragma once
// Installs a drawing table for the font code that keeps every glyph sheet in
// memory and records each queued glyph and rectangle, so tests can check
// what the layout would put on screen without a GL context. Optionally
// scales virtual units to drawable pixels by a fixed factor.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "libgui/GuiDraw.h"

class FontSheetRecorder {
public:
    struct Blit {
        int slot, x, y, tx, ty, width, height;
        uint32_t colour;
        bool clipped;
        GuiClip clip;
    };
    struct Fill {
        int x, y, width, height;
        uint32_t colour;
    };
    struct Box {
        int x, y, width, height, style, value;
        uint32_t colour;
    };

    explicit FontSheetRecorder(float pixelsPerUnit = 1.0f);
    ~FontSheetRecorder();
    FontSheetRecorder(const FontSheetRecorder&) = delete;
    FontSheetRecorder& operator=(const FontSheetRecorder&) = delete;

    // Sheet pixels (1024 x 1024 bytes) of a slot; empty when never created.
    const std::vector<uint8_t>& Sheet(int slot) const;
    uint8_t SheetPixel(int slot, int x, int y) const;
    int SheetsCreated() const { return static_cast<int>(m_sheets.size()); }

    std::vector<Blit> blits;
    std::vector<Fill> fills;
    std::vector<Box> boxes;
    std::vector<int> released;
    struct Upload {
        int slot, x, y, width, height;
    };
    std::vector<Upload> uploads;
    int screenProjections = 0;
    int virtualProjections = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float scale;

    void ClearDraws() {
        blits.clear();
        fills.clear();
        boxes.clear();
    }

private:
    std::map<int, std::vector<uint8_t>> m_sheets;
    int m_nextSlot = 1;
    GuiDrawOps m_ops;
    friend struct FontSheetRecorderOps;
};

/*
 * Records what the font code draws, through static functions that reach the live recorder by a
 * file-wide pointer. Uploads are copied into byte sheets kept per slot, while blits, fills and
 * boxes are stored with the colour in force at that moment, because colour is state set by an
 * earlier call. The constructor installs the table and the destructor removes it, so only one
 * recorder should live at a time.
 */
#include "tests/support/FontSheetRecorder.h"

#include <cmath>
#include <cstring>

namespace {
FontSheetRecorder* g_recorder = nullptr;
// Sheet() returns a reference, so its answer for an unknown slot must outlive the call.
const std::vector<uint8_t> kNoSheet;
}  // namespace

struct FontSheetRecorderOps {
    static FontSheetRecorder& R() { return *g_recorder; }
    static bool IsReady() { return true; }
    static int CreateSheet(int width, int height) {
        int slot = R().m_nextSlot++;
        R().m_sheets[slot].assign(static_cast<size_t>(width * height), 0);
        return slot;
    }
    static void Upload(int slot, int x, int y, int width, int height, const uint8_t* pixels) {
        R().uploads.push_back({slot, x, y, width, height});
        auto& sheet = R().m_sheets[slot];
        for (int row = 0; row < height; ++row) {
            // Source rows are packed, but sheet rows lie 1024 bytes apart. For x 10 and y 5, row 2
            // lands at 7 * 1024 + 10 = 7178.
            std::memcpy(&sheet[static_cast<size_t>((y + row) * 1024 + x)], pixels + static_cast<size_t>(row * width),
                        static_cast<size_t>(width));
        }
    }
    // The sheet itself stays, so tests can still read it and SheetsCreated() still counts it.
    static void Release(int slot) { R().released.push_back(slot); }
    static void Blit(int slot, int x, int y, int tx, int ty, int w, int h, int, int, const GuiClip* clip) {
        R().blits.push_back({slot, x, y, tx, ty, w, h, R().colour, clip != nullptr, clip ? *clip : GuiClip{}});
    }
    static void FillRect(int x, int y, int w, int h, const GuiClip*) { R().fills.push_back({x, y, w, h, R().colour}); }
    static uint32_t Colour(uint32_t c) {
        uint32_t old = R().colour;
        R().colour = c;
        return old;
    }
    static void Nothing() {}
    static float ToPixels(float v) { return v * R().scale; }
    static float FromPixels(float v) { return v / R().scale; }
    static void RectToPixels(const GuiClip* s, GuiClip* d) {
        // The casts drop the fraction: at scale 1.5, an x of 3 becomes 4.
        float k = R().scale;
        *d = {static_cast<int>(s->x * k), static_cast<int>(s->y * k), static_cast<int>(s->width * k),
              static_cast<int>(s->height * k)};
    }
    static void Screen() { ++R().screenProjections; }
    static void Virtual() { ++R().virtualProjections; }
    static void Box(int x, int y, int w, int h, int style, int value) {
        R().boxes.push_back({x, y, w, h, style, value, R().colour});
    }
};

FontSheetRecorder::FontSheetRecorder(float pixelsPerUnit) : scale(pixelsPerUnit) {
    using O = FontSheetRecorderOps;
    // Filled by position, so the order must follow the fields of GuiDrawOps.
    m_ops = {O::IsReady,  O::CreateSheet, O::Upload,     O::Release,    O::Blit,         O::FillRect,
             O::Colour,   O::Nothing,     O::Nothing,    O::Nothing,    O::Nothing,      O::Nothing,
             O::ToPixels, O::ToPixels,    O::FromPixels, O::FromPixels, O::RectToPixels, O::Screen,
             O::Virtual,  O::Box};
    g_recorder = this;
    GuiSetDrawOps(&m_ops);
}

FontSheetRecorder::~FontSheetRecorder() {
    GuiSetDrawOps(nullptr);
    g_recorder = nullptr;
}

const std::vector<uint8_t>& FontSheetRecorder::Sheet(int slot) const {
    auto it = m_sheets.find(slot);
    return it == m_sheets.end() ? kNoSheet : it->second;
}

uint8_t FontSheetRecorder::SheetPixel(int slot, int x, int y) const {
    const auto& sheet = Sheet(slot);
    return sheet.empty() ? 0 : sheet[static_cast<size_t>(y * 1024 + x)];
}

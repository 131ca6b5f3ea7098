// Lays out and draws a page of 2,000 words with DejaVu Sans: cold (every
// glyph rasterised and packed again) and warm (glyphs cached), against a
// baseline that only decodes the page's UTF-8. Drawing goes to an in-memory
// table (sheets in memory, quads counted), so the figures are the text
// code's own CPU time.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/BenchCheck.h"
#include "libgui/GuiFont.h"
#include "pellix/base/PellixLog.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/Utf8.h"

namespace {

std::vector<uint8_t> g_sheets;  // 16 sheets of 1024 x 1024
int g_nextSlot = 1;
long g_quads = 0;

bool Ready() { return true; }
int Create(int, int) { return g_nextSlot <= 16 ? g_nextSlot++ : 0; }
void Upload(int slot, int x, int y, int w, int h, const uint8_t* p) {
    if (slot < 1 || slot > 16) {
        return;
    }
    uint8_t* sheet = &g_sheets[static_cast<size_t>(slot - 1) * 1024 * 1024];
    for (int row = 0; row < h; ++row) {
        std::memcpy(sheet + (y + row) * 1024 + x, p + row * w, static_cast<size_t>(w));
    }
}
void Release(int) { g_nextSlot = 1; }
void Blit(int, int, int, int, int, int, int, int, int, const GuiClip*) { ++g_quads; }
// The rest (colour, projections, conversions) as the default table has them.
GuiDrawOps MakeOps() {
    GuiDrawOps ops = GuiDefaultDrawOps();
    ops.isReady = Ready;
    ops.createSheet = Create;
    ops.uploadSheet = Upload;
    ops.releaseSheet = Release;
    ops.blit = Blit;
    return ops;
}
const GuiDrawOps kOps = MakeOps();

const char* const kWords[] = {"the",   "party",  "walked", "through", "cold",    "halls",  "where",   "lanterns",
                              "burned", "^Rlow^-", "and",   "quiet",   "voices", "spoke",  "of",      "older",
                              "roads", "beyond", "rivers", "wide",    "déjà",    "vu",     "straße",  "Ωmega"};

struct Page {
    std::string text;
    std::vector<unsigned char> font;
    GuiFont* gui = nullptr;
    Page() {
        for (int i = 0; i < 2000; ++i) {
            text += kWords[i % (sizeof kWords / sizeof kWords[0])];
            text += (i % 97 == 96) ? "\n" : " ";
        }
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        PellixLogSetEcho(false);  // cold runs add their sizes and sheets again
        g_sheets.assign(16u * 1024 * 1024, 0);
        GuiSetDrawOps(&kOps);
        gui = GuiFontLoad("SANS", font.data(), font.size());
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

// The characters of the page, and its letters (every character but the
// blanks and line breaks), which are drawn.
long Characters(const Page& page, long* letters) {
    long count = 0;
    *letters = 0;
    const char* p = page.text.c_str();
    while (int c = Utf8DecodeNext(&p)) {
        ++count;
        *letters += c != ' ' && c != '\n';
    }
    return count;
}

bool DrewLetters(const Page& page, long quads, long iterations) {
    long letters = 0;
    Characters(page, &letters);
    return quads > 0 && quads >= letters / 2 * iterations;
}

void LayOutAndDraw(Page& page) {
    GuiClip rect{0, 0, 1600, 0xFFFFFF};
    GuiClip clip{0, 0, 1600, 4000};
    int bottom = GuiTextDraw(page.text.c_str(), rect, &clip, 0, 0, page.gui, -1, 0, -1, -1, 0, 16, 0, false, false);
    benchmark::DoNotOptimize(bottom);
}

void BM_Baseline_DecodePage(benchmark::State& state) {
    Page& page = ThePage();
    long letters = 0;
    const long characters = Characters(page, &letters);
    for (auto _ : state) {
        const char* p = page.text.c_str();
        long sum = 0, count = 0;
        while (int c = Utf8DecodeNext(&p)) {
            sum += c;
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        if (!BenchCheck(state, count > 0 && count == characters, "not every character was decoded"))
            break;
    }
}
BENCHMARK(BM_Baseline_DecodePage);

void BM_TextPage_Cold(benchmark::State& state) {
    Page& page = ThePage();
    if (page.gui == nullptr) {
        state.SkipWithError("DejaVu Sans not installed (fonts-dejavu-core)");
        return;
    }
    g_quads = 0;
    for (auto _ : state) {
        GuiFontFlushAll();
        LayOutAndDraw(page);
    }
    BenchCheck(state, DrewLetters(page, g_quads, long(state.iterations())), "the letters were not drawn");
    state.counters["quads"] = benchmark::Counter(static_cast<double>(g_quads), benchmark::Counter::kAvgIterations);
    g_quads = 0;
}
BENCHMARK(BM_TextPage_Cold)->Unit(benchmark::kMillisecond);

void BM_TextPage_Warm(benchmark::State& state) {
    Page& page = ThePage();
    if (page.gui == nullptr) {
        state.SkipWithError("DejaVu Sans not installed (fonts-dejavu-core)");
        return;
    }
    LayOutAndDraw(page);
    g_quads = 0;
    for (auto _ : state) {
        LayOutAndDraw(page);
    }
    BenchCheck(state, DrewLetters(page, g_quads, long(state.iterations())), "the letters were not drawn");
    state.counters["quads"] = benchmark::Counter(static_cast<double>(g_quads), benchmark::Counter::kAvgIterations);
    g_quads = 0;
}
BENCHMARK(BM_TextPage_Warm)->Unit(benchmark::kMillisecond);

} // namespace

// 500 animated cell-animation sprites per frame on a headless GL context:
// each draw realises the palette, decodes the current frame into the
// streaming texture and queues one quad. The baseline draws the same 500
// quads from one texture uploaded once, so the difference is the cost of
// realisation and decoding. The time column is the CPU time per frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "pellix/res/CResCell.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tools/datakit/CevWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// Builds a small animated cell in memory, serves it through the resource lookup, and times drawing
// it at 500 positions against plain quads at the same positions. Ctx() must come first in each
// benchmark: it opens the GL context, parses the cell and uploads the static texture, and its null
// gl makes the benchmark skip. Each frame resets the draw state, queues its quads and flushes, so
// the vertex count covers exactly one frame.
constexpr int kCells = 500;
constexpr int kFrames = 8;
constexpr int kWidth = 48, kHeight = 64;

CResCell g_cell;
std::string g_cellBytes;

// Eight run-length compressed frames: a figure with transparent margins.
std::string MakeCell()
{
    // In the pixel data a 0 byte starts a transparent run and the next byte is its length less
    // one. Opaque pixels are therefore kept to 2 to 251, since a 0 among them would be read as a
    // run.
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x0000FF00u;
    for (int i = 2; i < 256; ++i)
        cev.palette[size_t(i)] = uint32_t(i) << 16 | uint32_t(i / 2) << 8 | uint32_t(255 - i);
    std::vector<uint16_t> cycle;
    for (int f = 0; f < kFrames; ++f) {
        datakit::CevV1Frame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.centerX = kWidth / 2;
        frame.centerY = kHeight;
        frame.plain = false;
        for (int y = 0; y < kHeight; ++y) {
            // The margin runs from 8 to 13 and shifts with row and frame. Each row must decode to
            // 48 pixels: with a margin of 8 that is 8 clear, 32 opaque and 8 clear, stored in 36
            // bytes.
            const int margin = 8 + (y + f) % 6;
            frame.data += '\0';
            frame.data += char(margin - 1);
            for (int x = margin; x < kWidth - margin; ++x)
                frame.data += char(2 + (x * 7 + y + f) % 250);
            frame.data += '\0';
            frame.data += char(margin - 1);
        }
        cev.frames.push_back(frame);
        cycle.push_back(uint16_t(f));
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

struct Context {
    BenchGLContext context;
    SDL_GLContext gl = nullptr;
    int slot = 0;

    Context()
    {
        if (!context.Open(512))
            return;
        gl = context.gl;
        // The bytes live in a global beside g_cell, and both outlast this context, which is a
        // function static built later and so destroyed earlier.
        g_cellBytes = MakeCell();
        g_cell.ParseBytes(reinterpret_cast<const uint8_t*>(g_cellBytes.data()), g_cellBytes.size());
        VidResourceLookups lookups;
        // Any name yields the one cell, so the name given to CVidCell does not matter.
        lookups.cell = [](const char*) { return &g_cell; };
        VidSetResourceLookups(lookups);
        std::vector<uint32_t> texels(size_t(kWidth) * kHeight, 0xFF808080u);
        slot = DrawCreateTexture(GL_LINEAR, false, 0, false);
        DrawBindTexture(slot);
        DrawTexImage(kWidth, kHeight, texels.data(), 0);
    }
    ~Context()
    {
        // The draw layer shuts down while the context is still open.
        DrawShutdown();
        context.Close();
    }
};

Context& Ctx()
{
    static Context context;
    return context;
}

const VidRect kClip{0, 0, 512, 512};

// Anchor points at the bottom centre of a cell. X stays within 24 to 487 and Y within 64 to 511,
// so a 48 by 64 quad lies wholly inside the 512 square and clipping removes nothing: i = 1 gives X
// 61, a quad from 37 to 85. The vertex check relies on this.
int X(int i) { return 24 + (i * 37) % 464; }
int Y(int i) { return 64 + (i * 53) % 448; }

void BM_StaticQuads(benchmark::State& state)
{
    Context& c = Ctx();
    if (!c.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    auto frame = [&] {
        DrawResetState();
        DrawEnable(GL_TEXTURE_2D);
        DrawBindTexture(c.slot);
        DrawColor(0xFFFFFFFFu);
        for (int i = 0; i < kCells; ++i)
            DrawBlitClipped(X(i) - kWidth / 2, Y(i) - kHeight, kWidth, kHeight, kClip);
        DrawFlush();
    };
    frame();  // the GL driver builds its programs for this state first
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf(frame) == kCells * 6, "not every cell was drawn"))
            break;
}
BENCHMARK(BM_StaticQuads)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_AnimatedCells(benchmark::State& state)
{
    Context& c = Ctx();
    if (!c.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<std::unique_ptr<CVidCell>> cells;
    for (int i = 0; i < kCells; ++i) {
        cells.push_back(std::make_unique<CVidCell>("BENCH"));
        // Staggers the starting frames, so that each drawn frame decodes a mix of all eight
        // pictures and not one picture 500 times.
        cells.back()->FrameSet(i % kFrames);
        cells.back()->SetTintColor(0x80C0FF);
    }
    auto frame = [&] {
        DrawResetState();
        for (int i = 0; i < kCells; ++i) {
            CVidCell& cell = *cells[size_t(i)];
            cell.FrameAdvance();
            cell.Render(X(i), Y(i), kClip, nullptr, 0, VIDFLAG_IMAGE_TINT, -1);
        }
        DrawFlush();
    };
    // An untimed frame, as in the static benchmark, so that work done only at a first draw stays
    // out of the measurement.
    frame();
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf(frame) == kCells * 6, "not every cell was drawn"))
            break;
}
BENCHMARK(BM_AnimatedCells)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

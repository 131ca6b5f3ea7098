// Reordering of the primitives queued between DrawBatchBegin and
// DrawBatchEnd, so that the list merges more of them into one draw call.
//
// A primitive may be drawn earlier than it was queued only past primitives
// whose pixels it cannot touch. Each primitive joins the latest batch of its
// state word that no later batch overlaps; otherwise it opens a new batch.
// Overlap is judged on bounding boxes in clip space with a margin of two
// pixels, so drawing order changes only between disjoint pixels and the
// picture stays as queued. Strips are never merged (as in the list) and so
// never move either.

#include "pellix/video/DrawInternal.h"

#include "pellix/video/VidScreen.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Box {
    float x0, y0, x1, y1;
};

bool Touch(const Box& a, const Box& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void Grow(Box& a, const Box& b)
{
    a.x0 = std::min(a.x0, b.x0);
    a.y0 = std::min(a.y0, b.y0);
    a.x1 = std::max(a.x1, b.x1);
    a.y1 = std::max(a.y1, b.y1);
}

struct Primitive {
    uint32_t state;
    int32_t first; // in the vertex store, in queuing order
    int32_t count;
    int next;      // next primitive of the same batch, -1 at its end
};

// Boxes of a batch: each covers a run of primitives queued one after the
// other (the glyphs of one text, say), so a batch holds few of them.
struct BoxNode {
    Box box;
    int next;
};

struct Batch {
    uint32_t state;
    bool mergeable;
    Box bounds;
    int firstPrimitive, lastPrimitive;
    int firstBox, lastBox;
};

// How far back a primitive looks for its batch, and how many boxes of one
// batch it compares before it takes the batch as overlapping.
constexpr int kScanBatches = 48;
constexpr int kScanBoxes = 64;

struct Reorder {
    int depth = 0;
    bool allowed = true;
    int32_t start = 0; // first vertex of the primitives queued since the last emit
    std::vector<Primitive> primitives;
    std::vector<BoxNode> boxes;
    std::vector<Batch> batches;
    std::vector<DrawVertexData> scratch;
    bool lastWentToLastBatch = false;
};

Reorder g_reorder;

Box ClipBox(uint32_t state, int32_t first, int32_t count)
{
    int16_t x0 = INT16_MAX, y0 = INT16_MAX, x1 = INT16_MIN, y1 = INT16_MIN;
    for (int32_t i = first; i < first + count; ++i) {
        const DrawVertexData& v = g_drawVertices[i];
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    const float* p = g_draw.projection[(state & DRAW_PROJ_MASK) >> DRAW_PROJ_SHIFT];
    float ax = float(x0) * p[0] + p[2], bx = float(x1) * p[0] + p[2];
    float ay = float(y0) * p[1] + p[3], by = float(y1) * p[1] + p[3];
    // Two drawable pixels of margin: clip space spans 2 units per side.
    const float mx = 4.0f / float(std::max(1, VidDrawableWidth()));
    const float my = 4.0f / float(std::max(1, VidDrawableHeight()));
    return Box{std::min(ax, bx) - mx, std::min(ay, by) - my, std::max(ax, bx) + mx, std::max(ay, by) + my};
}

bool Overlaps(const Batch& batch, const Box& box)
{
    if (!Touch(batch.bounds, box))
        return false;
    int compared = 0;
    for (int b = batch.firstBox; b >= 0; b = g_reorder.boxes[size_t(b)].next) {
        if (++compared > kScanBoxes || Touch(g_reorder.boxes[size_t(b)].box, box))
            return true;
    }
    return false;
}

void AddBox(Batch& batch, const Box& box)
{
    const int index = int(g_reorder.boxes.size());
    g_reorder.boxes.push_back(BoxNode{box, -1});
    g_reorder.boxes[size_t(batch.lastBox)].next = index;
    batch.lastBox = index;
    Grow(batch.bounds, box);
}

} // namespace

void DrawBatchReset()
{
    g_reorder.depth = 0;
    g_reorder.allowed = true;
    g_reorder.primitives.clear();
    g_reorder.boxes.clear();
    g_reorder.batches.clear();
    g_reorder.lastWentToLastBatch = false;
}

bool DrawBatchActive()
{
    return g_reorder.depth > 0 && g_reorder.allowed;
}

void DrawBatchBegin()
{
    ++g_reorder.depth;
}

void DrawBatchEnd()
{
    if (g_reorder.depth <= 0)
        return;
    if (--g_reorder.depth == 0)
        DrawBatchEmit();
}

void DrawAllowReorder(bool allowed)
{
    DrawBatchEmit();
    g_reorder.allowed = allowed;
}

void DrawBatchRecord(uint32_t state, int32_t first, int32_t count)
{
    Reorder& r = g_reorder;
    const uint32_t kind = (state & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT;
    const bool mergeable = kind != DRAW_TRIANGLE_STRIP;
    const Box box = ClipBox(state, first, count);
    const int index = int(r.primitives.size());
    if (index == 0)
        r.start = first;
    r.primitives.push_back(Primitive{state, first, count, -1});

    // The run goes on: the previous primitive opened or joined the last
    // batch and this one has its state.
    if (!r.batches.empty() && r.lastWentToLastBatch) {
        Batch& last = r.batches.back();
        if (last.state == state && last.mergeable && mergeable) {
            r.primitives[size_t(last.lastPrimitive)].next = index;
            last.lastPrimitive = index;
            Grow(r.boxes[size_t(last.lastBox)].box, box);
            Grow(last.bounds, box);
            return;
        }
    }
    int target = -1;
    if (mergeable) {
        const int stop = std::max(0, int(r.batches.size()) - kScanBatches);
        for (int b = int(r.batches.size()) - 1; b >= stop; --b) {
            const Batch& batch = r.batches[size_t(b)];
            if (batch.state == state && batch.mergeable) {
                target = b;
                break;
            }
            if (Overlaps(batch, box))
                break;
        }
    }
    if (target >= 0) {
        Batch& batch = r.batches[size_t(target)];
        r.primitives[size_t(batch.lastPrimitive)].next = index;
        batch.lastPrimitive = index;
        AddBox(batch, box);
        r.lastWentToLastBatch = target == int(r.batches.size()) - 1;
        return;
    }
    const int boxIndex = int(r.boxes.size());
    r.boxes.push_back(BoxNode{box, -1});
    r.batches.push_back(Batch{state, mergeable, box, index, index, boxIndex, boxIndex});
    r.lastWentToLastBatch = true;
}

void DrawBatchEmit()
{
    Reorder& r = g_reorder;
    if (!r.primitives.empty()) {
        // The queued vertices move into batch order, then each primitive
        // enters the list, where a batch's primitives merge.
        r.scratch.assign(g_drawVertices + r.start, g_drawVertices + g_draw.total);
        int32_t at = r.start;
        for (const Batch& batch : r.batches) {
            for (int p = batch.firstPrimitive; p >= 0; p = r.primitives[size_t(p)].next) {
                const Primitive& primitive = r.primitives[size_t(p)];
                std::memcpy(g_drawVertices + at, r.scratch.data() + (primitive.first - r.start),
                            size_t(primitive.count) * sizeof(DrawVertexData));
                DrawListAdd(primitive.state, at, primitive.count);
                at += primitive.count;
            }
        }
        g_draw.total = at;
    }
    r.primitives.clear();
    r.boxes.clear();
    r.batches.clear();
    r.lastWentToLastBatch = false;
}

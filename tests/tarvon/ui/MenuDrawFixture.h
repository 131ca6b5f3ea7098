/*
 * Installs static fakes in the draw services and keeps what they are asked to do, so a test can
 * check a drawing without a screen. Tests register cells, images and pages by name, draw, then
 * read the service calls through Calls or Trace and the queued geometry through VerticesSince. The
 * handles given to the drawing code are pointers into the registration maps. Calls and
 * registrations are static and shared by all tests using the fixture, so SetUp empties them, and
 * TearDown puts the services and the clock back.
 */
#pragma once
// Menus drawn with recording fakes for cell animations, images, bitmaps,
// texture pages and sounds, the draw layer on the recording fake GL (its
// queued vertices are inspected), and every font served by DejaVu Sans.

#include "libgui/GuiFont.h"
#include "pellix/base/PellixClock.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidSeams.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tests/support/FakeGL.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <map>
#include <string>
#include <vector>

// One recorded service call. Fields that a kind does not supply keep their zero defaults. DrawCell
// fills the struct by position, so the order of the members must match its initializer.
struct MenuDrawCall {
    std::string kind; // "cell", "image", "bitmap", "page", "sound"
    std::string name;
    int sequence = 0, frame = 0;
    int x = 0, y = 0;
    MenuRect clip, destination;
    uint32_t flags = 0, tint = 0;
    int alpha = 0;
    // Links the two records: a vertex with an index below the mark was queued before the call, one
    // at or above it afterwards. It is set for "cell" calls and stays 0 for the other kinds.
    int vertexMark = 0; // vertices queued before the call (DrawGetVertexTotal)

    static MenuDrawCall Named(const std::string& kind, const std::string& name)
    {
        MenuDrawCall c;
        c.kind = kind;
        c.name = name;
        return c;
    }
};

class MenuDrawFixture : public MenuFixture {
protected:
    // Frames are found as sequences[sequence][frame].
    struct FakeCell {
        std::string name;
        std::vector<std::vector<MenuFrame>> sequences;
    };

    void SetUp() override
    {
        MenuFixture::SetUp();
        // Goes in ahead of DrawInit so that shader text asked for during the initialisation comes
        // from the stub.
        VidSetShaderLoader(&StubShader);
        DrawInit();
        // Drops what DrawInit recorded, so a test starts with an empty GL record.
        m_gl.Clear();
        // With the clock standing still, anything that depends on time draws the same in every
        // run.
        PellixFreezeTicks(0);
        uiResetDrawState();
        uiResetDrawServices();
        s_calls.clear();
        s_cells.clear();
        s_images.clear();
        s_pages.clear();
        // Taken after the reset above, which would otherwise throw the fakes away.
        MenuDrawServices& s = uiDrawServices();
        s.findCell = &FindCell;
        s.cellSequenceCount = &SequenceCount;
        s.cellFrame = &Frame;
        s.drawCell = &DrawCell;
        s.findImage = &FindImage;
        s.imageSize = &ImageSize;
        s.drawImage = &DrawImage;
        // Bitmaps share the image table, so AddImage registers a name for both kinds.
        s.findBitmap = &FindImage;
        s.drawBitmapStretched = &DrawBitmap;
        s.texturePage = &Page;
        s.playSound = &Sound;
        s.tooltipDelay = [] { return 5; };
        // At 100 point sizes stay as written; at 150 a size of 20 becomes 30.
        s.fontZoom = [] { return 100; };
        s.fetchString = [](int strref, std::string* text) {
            *text = "str" + std::to_string(strref);
            return true;
        };
        // Static because the address is handed over and used after SetUp has returned.
        static const TextFontServices fonts = {nullptr, nullptr, &Font, nullptr};
        SetTextFontServices(&fonts);
    }

    void TearDown() override
    {
        SetTextFontServices(nullptr);
        uiResetDrawServices();
        uiResetDrawState();
        PellixUnfreezeTicks();
        VidSetShaderLoader(nullptr);
        MenuFixture::TearDown();
    }

    // A cell animation whose every frame has the same size and centre.
    static void AddCell(const std::string& name, int sequences = 1, int frames = 6, MenuFrame frame = {10, 10, 0, 0})
    {
        // Replaces an earlier cell of that name. Map entries do not move when others are added, so
        // a handle from FindCell stays good until s_cells is cleared.
        FakeCell& cell = s_cells[name];
        cell.name = name;
        cell.sequences.assign(size_t(sequences), std::vector<MenuFrame>(size_t(frames), frame));
    }
    static void AddImage(const std::string& name, int width, int height)
    {
        s_images[name] = MenuFrame{width, height, 0, 0};
    }
    static void AddPage(const std::string& name, int width, int height) { s_pages[name] = {width, height}; }

    static std::vector<MenuDrawCall> Calls(const std::string& kind)
    {
        std::vector<MenuDrawCall> out;
        for (const MenuDrawCall& c : s_calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
    // "kind:name" of every recorded call in order.
    static std::vector<std::string> Trace()
    {
        std::vector<std::string> out;
        for (const MenuDrawCall& c : s_calls)
            out.push_back(c.kind + ":" + c.name);
        return out;
    }

    // Vertices queued since `from` (a DrawGetVertexTotal() value).
    static std::vector<DrawVertexData> VerticesSince(int from)
    {
        // Returns copies, so a test can go on drawing and still hold the earlier vertices. The
        // mark must not exceed the current total, or the range would run backwards.
        const DrawVertexData* all = DrawGetVertices();
        return std::vector<DrawVertexData>(all + from, all + DrawGetVertexTotal());
    }
    static bool HasColor(const std::vector<DrawVertexData>& vertices, uint32_t color)
    {
        for (const DrawVertexData& v : vertices)
            if (v.color == color)
                return true;
        return false;
    }

    static inline std::vector<MenuDrawCall> s_calls;
    static inline std::map<std::string, FakeCell> s_cells;
    static inline std::map<std::string, MenuFrame> s_images;
    static inline std::map<std::string, std::pair<int, int>> s_pages;

private:
    static bool StubShader(const char*, std::string& text)
    {
        text = "void main() {}\n";
        return true;
    }
    static void* FindCell(const char* name)
    {
        auto it = s_cells.find(name);
        return it == s_cells.end() ? nullptr : &it->second;
    }
    static int SequenceCount(void* cell) { return int(static_cast<FakeCell*>(cell)->sequences.size()); }
    static MenuFrame Frame(void* handle, int sequence, int frame)
    {
        FakeCell& cell = *static_cast<FakeCell*>(handle);
        // The negative checks come before the casts to size_t, which would turn -1 into a huge
        // index. A frame outside the cell yields a default MenuFrame.
        if (sequence < 0 || size_t(sequence) >= cell.sequences.size() || frame < 0
            || size_t(frame) >= cell.sequences[size_t(sequence)].size())
            return MenuFrame();
        return cell.sequences[size_t(sequence)][size_t(frame)];
    }
    static void DrawCell(void* cell, int sequence, int frame, int x, int y, const MenuRect& clip,
                         const MenuRect& destination, uint32_t flags, uint32_t tint, int alpha)
    {
        s_calls.push_back(MenuDrawCall{"cell", static_cast<FakeCell*>(cell)->name, sequence, frame, x, y, clip,
                                       destination, flags, tint, alpha, DrawGetVertexTotal()});
    }
    static void* FindImage(const char* name)
    {
        auto it = s_images.find(name);
        // The handle is the address of the map's own key. ImageSize, DrawImage and DrawBitmap turn
        // it back into the name.
        return it == s_images.end() ? nullptr : const_cast<std::string*>(&it->first);
    }
    static MenuFrame ImageSize(void* image) { return s_images[*static_cast<std::string*>(image)]; }
    static void DrawImage(void* image, int x, int y, const MenuRect& clip, uint32_t flags, uint32_t color)
    {
        MenuDrawCall c = MenuDrawCall::Named("image", *static_cast<std::string*>(image));
        c.x = x;
        c.y = y;
        c.clip = clip;
        c.flags = flags;
        // Of the colour just the top byte is kept, so tests cannot see the red, green and blue of
        // an image call.
        c.alpha = int(color >> 24);
        s_calls.push_back(c);
    }
    static void DrawBitmap(void* image, const MenuRect& destination, const MenuRect& clip)
    {
        MenuDrawCall c = MenuDrawCall::Named("bitmap", *static_cast<std::string*>(image));
        c.destination = destination;
        c.clip = clip;
        s_calls.push_back(c);
    }
    static int Page(const char* name, int* width, int* height)
    {
        // Recorded before the lookup, so a page that was never registered still appears in the
        // trace. Such a page returns 0 and leaves width and height untouched; every registered one
        // returns the same number 3.
        s_calls.push_back(MenuDrawCall::Named("page", name));
        auto it = s_pages.find(name);
        if (it == s_pages.end())
            return 0;
        *width = it->second.first;
        *height = it->second.second;
        return 3;
    }
    static void Sound(const char* name) { s_calls.push_back(MenuDrawCall::Named("sound", name)); }
    static GuiFont* Font(const char*)
    {
        return DejaVuGuiFont();
    }

    FakeGL m_gl;
};

#pragma once
// A real OpenGL ES 2 context for tests: SDL's offscreen video driver over
// Mesa's software renderer. Creating it fails the test (never skips) when no
// context can be made, so a missing install step shows at once.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

struct SDL_Window;

// Keeps the GL driver libraries loaded for the whole run (call before the
// video subsystem starts), so that leak reports can name them.
void PinDriverLibraries();

class GLContext {
public:
    GLContext(int width, int height);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool Ok() const { return m_context != nullptr; }
    SDL_Window* Window() const { return m_window; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The colour buffer as RGBA bytes, rows top-down (as seen on screen).
    std::vector<uint8_t> ReadPixels() const;
    // One pixel as 0xAABBGGRR (red in the low byte), y counted from the top.
    uint32_t PixelAt(int x, int y) const;

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width;
    int m_height;
};

// Fixture: a 256x256 context per test; the test fails when it cannot be made.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GLContext* m_gl = nullptr;
};

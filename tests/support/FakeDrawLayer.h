#pragma once
// Fixture: the draw layer started on the recording fake GL, with stub shader
// texts (the fake compiles anything).

#include <gtest/gtest.h>

#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "pellix/video/VidSeams.h"
#include "tests/support/FakeGL.h"

class FakeDrawTest : public ::testing::Test {
protected:
    static bool StubShader(const char*, std::string& text)
    {
        text = "void main() {}\n";
        return true;
    }
    void SetUp() override
    {
        VidSetShaderLoader(StubShader);
        DrawInit();
        m_gl.Clear();
    }
    void TearDown() override { VidSetShaderLoader(nullptr); }

    // A virtual screen and drawable of the size, the draw state reset.
    static void UseScreen(int width, int height)
    {
        VidSetVirtualScreenSize(width, height);
        VidSetDrawableSize(width, height);
        DrawSetScreenSize(width, height);
        DrawResetState();
    }

    // One primitive of `count` vertices under the current state.
    static void Primitive(int kind, int count)
    {
        DrawBegin(kind);
        for (int i = 0; i < count; ++i)
            DrawVertex(int16_t(i), int16_t(i));
        DrawEnd();
    }

    FakeGL m_gl;
};

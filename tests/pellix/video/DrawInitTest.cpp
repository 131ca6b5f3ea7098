// Start-up: program loading, fallbacks, the precision header and failures.

#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidSeams.h"
#include "tests/support/FakeGL.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// Every shader gets the same body, so only the name line that loading puts before it tells the
// sources apart.
bool StubShader(const char*, std::string& text)
{
    text = "void main() {}\n";
    return true;
}

// Which shader files were compiled, in order.
std::vector<std::string> CompiledNames(const FakeGL& gl)
{
    std::vector<std::string> names;
    for (const auto& call : gl.Named("ShaderSource")) {
        // The name stands between "\n// " and ".glsl". Adding 4 skips the line break, both slashes
        // and the space, so "\n// vpDraw.glsl" gives "vpDraw". This relies on the header above it
        // having no comment line of its own.
        const size_t at = call.text.find("\n// ");
        const size_t end = call.text.find(".glsl", at);
        names.push_back(call.text.substr(at + 4, end - at - 4));
    }
    return names;
}

// SetUp stops short of DrawInit: each test calls it after choosing its loader, extensions or
// failures.
class DrawInitProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLuaState();
        VidSetShaderLoader(StubShader);
    }
    void TearDown() override
    {
        // The loader outlives the fixture, so the stub must be taken out again; null selects the
        // loader that reads resources.
        VidSetShaderLoader(nullptr);
        CloseLuaState();
    }
    static std::string Setting(const char* key)
    {
        // A std::string must not be built from null, so a missing setting becomes an empty string.
        const char* value = GetPrivateProfileValue("Graphics", key);
        return value ? value : "";
    }
    FakeGL m_gl;
};
}

TEST_F(DrawInitProgramsTest, LoadsInSlotOrderWithHeaderAndAttributes)
{
    ASSERT_TRUE(DrawInit());
    // Each slot compiles its vertex shader, then its fragment shader. Eight slots give sixteen
    // sources; slot 2 has no pair, and slot 8 uses the same pair as slot 0.
    EXPECT_EQ(CompiledNames(m_gl),
              (std::vector<std::string>{"vpDraw", "fpDraw", "vpDraw", "fpTone", "vpYUV", "fpYUV", "vpYUV",
                                        "fpYUVGRY", "vpDraw", "fpSprite", "vpDraw", "fpFONT", "vpDraw",
                                        "fpSELECT", "vpDraw", "fpDraw"}));
    const std::string source = m_gl.Named("ShaderSource")[0].text;
    // Outside GL ES the precision words are defined away; on ES floats get a default precision
    // instead.
    EXPECT_EQ(source, "#if !defined(GL_ES)\n#define highp\n#define mediump\n#define lowp\n#else\n"
                      "precision highp float;\n#endif\n\n\n// vpDraw.glsl\nvoid main() {}\n");
    EXPECT_EQ(DrawGetProgram(2), 0u);
    for (int slot : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_NE(DrawGetProgram(slot), 0u) << slot;
    // Locations bound by name take effect at the next link, and the vertex set-up depends on these
    // numbers.
    auto binds = m_gl.Named("BindAttribLocation");
    ASSERT_GE(binds.size(), 4u);
    EXPECT_EQ(binds[0].text, "aTc");
    EXPECT_EQ(binds[0].args[1], 1);
    EXPECT_EQ(binds[2].text, "aPos");
    EXPECT_EQ(binds[2].args[1], 0);
    // Version digits and the settings written at start.
    EXPECT_EQ(Setting("version"), "OpenGL version OpenGL ES 2.0 Fake - build XXXX");
    EXPECT_EQ(Setting("renderer"), "fake renderer");
}

TEST_F(DrawInitProgramsTest, BlueFirstUploadsOnlyWhereTheLibraryTakesThem)
{
    struct Case {
        bool asked, extension;
        GLenum format;
    };
    const Case cases[] = {{false, false, GL_RGBA}, {false, true, GL_RGBA}, {true, false, GL_RGBA},
                          {true, true, GL_BGRA_EXT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " " + std::to_string(c.extension));
        // The string without the wanted extension holds one with a similar name, which must not
        // count as a match.
        m_gl.extensions = c.extension ? "GL_OES_x GL_APPLE_texture_format_BGRA8888" : "GL_EXT_texture_format_BGRA8888";
        m_gl.Clear();
        DrawSetUploadBGRA(c.asked);
        ASSERT_TRUE(DrawInit());
        // After start-up the getter tells what is in use, not what was asked for: asking without
        // the extension gives false.
        EXPECT_EQ(DrawGetUploadBGRA(), c.format == GL_BGRA_EXT);
        const auto uploads = m_gl.Named("TexImage2D");
        // Start-up uploads at least one texture itself, so the format can be read without creating
        // another.
        ASSERT_FALSE(uploads.empty());
        EXPECT_EQ(uploads[0].args[3], long(c.format));
    }
    // The request is kept outside the fixture and would reach later tests.
    DrawSetUploadBGRA(false);
}

TEST_F(DrawInitProgramsTest, FallbackPairsReplaceFailedOnes)
{
    LogCapture log;
    m_gl.failShader = "fpYUVGRY";
    ASSERT_TRUE(DrawInit());
    const auto names = CompiledNames(m_gl);
    // Slots 0, 1 and 3 take two names each, so slot 4 starts at index 6. Its failed pair and its
    // fallback pair make four names; the vertex shader is compiled again for the second.
    const std::vector<std::string> slot4(names.begin() + 6, names.begin() + 10);
    EXPECT_EQ(slot4, (std::vector<std::string>{"vpYUV", "fpYUVGRY", "vpYUV", "fpYUV"}));
    EXPECT_NE(DrawGetProgram(4), 0u);
    EXPECT_TRUE(log.Contains("fpYUVGRY did not compile: 0:3: syntax error"));
}

TEST_F(DrawInitProgramsTest, CompileFailureWithoutFallbackEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs this test from the
    // top, so the failure set below applies there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_gl.failShader = "fpTone";
    // The middle of the pattern lets other output, line breaks included, stand between the two
    // messages.
    EXPECT_EXIT(DrawInit(), ::testing::ExitedWithCode(1),
                "fpTone did not compile: 0:3: syntax error(.|\n)*Could not compile OpenGL shaders.");
}

TEST_F(DrawInitProgramsTest, LinkFailureEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_gl.failLink = true;
    EXPECT_EXIT(DrawInit(), ::testing::ExitedWithCode(1), "did not link: link failed");
}

TEST_F(DrawInitProgramsTest, MissingShaderTextFailsTheSlot)
{
    VidSetShaderLoader([](const char* name, std::string& text) {
        text = "void main() {}";
        // The return value decides: vpYUV counts as missing although text has been filled in.
        return std::string(name) != "vpYUV";
    });
    // vpYUV is missing: slot 3 falls back to vpDraw + fpYUV, slot 4 has no
    // pair without vpYUV, so the run ends.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawInit(), ::testing::ExitedWithCode(1), "Could not compile OpenGL shaders.");
}

TEST_F(DrawInitProgramsTest, ShaderTextsAreType1029Resources)
{
    VidSetShaderLoader(nullptr);
    for (const char* name : {"vpDraw", "fpDraw", "fpTone", "vpYUV", "fpYUV", "fpYUVGRY", "fpSprite", "fpFONT"}) {
        const std::string text = std::string("// text of ") + name + "\nvoid main() {}\n";
        CRes* res = dimmGetResByName(name, 1029, DIMM_CREATE);
        ASSERT_NE(res, nullptr);
        res->SetData(const_cast<char*>(text.data()), int(text.size()), false, true);
    }
    // fpSELECT is missing and has no fallback: the run ends.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the child process exits. The parent goes on with its resources intact, so adding the
    // one missing text is enough for the next DrawInit.
    EXPECT_EXIT(DrawInit(), ::testing::ExitedWithCode(1), "fpSELECT missing(.|\n)*Could not compile OpenGL shaders.");

    const std::string text = "// text of fpSELECT\nvoid main() {}\n";
    dimmGetResByName("fpSELECT", 1029, DIMM_CREATE)->SetData(const_cast<char*>(text.data()), int(text.size()), false,
                                                            true);
    ASSERT_TRUE(DrawInit());
    const auto sources = m_gl.Named("ShaderSource");
    ASSERT_EQ(sources.size(), 16u);
    // fpFONT belongs to the sixth pair, after five pairs of two sources, so it is at 5 * 2 + 1 =
    // 11.
    EXPECT_NE(sources[11].text.find("// fpFONT.glsl\n// text of fpFONT\n"), std::string::npos);
    dimmResetResTable();
}

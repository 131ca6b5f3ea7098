// Start-up of the draw layer and its shader programs.

#include "pellix/video/DrawInternal.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FatalExit.h"
#include "pellix/base/PellixLog.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawGL.h"
#include "pellix/video/VidSeams.h"

#include <cstring>
#include <string>

namespace {
// Put before both shader kinds. GLSL ES gives fragment shaders no default float precision, hence
// the precision line; elsewhere the qualifiers are defined away. A shader text cannot carry its
// own #version, as that directive has to come before all other code.
const char kPrecisionHeader[] =
    "#if !defined(GL_ES)\n#define highp\n#define mediump\n#define lowp\n#else\nprecision highp float;\n#endif\n\n";

// Indexed by the DRAW_U_ constants, so the order here must follow theirs; a mismatch would put
// values into the wrong uniform without any error.
const char* const kUniformNames[DRAW_U_COUNT] = {
    "uST", "uTcScale", "uTex", "uTex2", "uColorTone", "uZoomStrength", "uTcClamp", "uScreenHeight",
    "uSpriteBlurAmount"};

// One program to build, with a second pair of shaders to try if the first fails. A null
// fallbackVertex means there is no second try and a failure ends the run.
struct ProgramPlan {
    int slot;
    const char* vertex;
    const char* fragment;
    const char* fallbackVertex;
    const char* fallbackFragment;
};

// Load order; slot 2 stays empty.
const ProgramPlan kPrograms[] = {
    {0, "vpDraw", "fpDraw", nullptr, nullptr},
    {1, "vpDraw", "fpTone", nullptr, nullptr},
    {3, "vpYUV", "fpYUV", "vpDraw", "fpYUV"},
    {4, "vpYUV", "fpYUVGRY", "vpYUV", "fpYUV"},
    {5, "vpDraw", "fpSprite", nullptr, nullptr},
    {6, "vpDraw", "fpFONT", nullptr, nullptr},
    {7, "vpDraw", "fpSELECT", nullptr, nullptr},
    {8, "vpDraw", "fpDraw", nullptr, nullptr},
};

const char* GLText(GLenum name)
{
    // Null becomes an empty string, so the searches, the length test and the string building in
    // DrawInit need no null checks.
    const char* text = reinterpret_cast<const char*>(DrawGL().GetString(name));
    return text ? text : "";
}

bool HasExtension(const char* extensions, const char* name)
{
    // A substring search: a longer extension name that contains the given one also answers true,
    // and an empty list answers false.
    return std::strstr(extensions, name) != nullptr;
}

int VersionDigit(const char* version, size_t position)
{
    // Reads one character at a fixed place. In "OpenGL ES 2.0" position 10 holds the 2 and
    // position 12 the 0; a shorter string or a non-digit there gives 0.
    if (std::strlen(version) <= position)
        return 0;
    const char c = version[position];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// A program that failed to build cannot be drawn with: the run ends here.
[[noreturn]] void FailShaders()
{
    const char* text = "Could not compile OpenGL shaders.\n";
    PellixLog("%s", text);
    if (g_draw.window)
        DrawGL().ShowErrorBox(g_engineIdentity.displayName.GetString(), text, g_draw.window);
    PellixFatalExit(-1, nullptr, nullptr);
}

void CreateStreamingTexture(int index, GLenum filter)
{
    DrawStreamTexture& stream = g_draw.streams[index];
    const size_t bytes = size_t(DRAW_STREAM_SIZE) * DRAW_STREAM_SIZE * 4;
    // The staging memory is kept when DrawInit runs again and only zeroed. The assignment below
    // resets the other fields, so it must hand stream.staging through or the block would be lost.
    if (!stream.staging)
        stream.staging = new uint8_t[bytes];
    std::memset(stream.staging, 0, bytes);
    stream = DrawStreamTexture{DRAW_STREAM_SIZE, DRAW_STREAM_SIZE, 0, 0, 0, 0, 0, stream.staging, 0};
    stream.slot = DrawCreateTexture(filter, false, 0, false);
    // The upload below acts on the bound texture. Its null pixels reserve storage that later
    // partial uploads can fill.
    DrawBindTexture(stream.slot);
    DrawTexImage(DRAW_STREAM_SIZE, DRAW_STREAM_SIZE, nullptr, 0);
}

void EnableVertexArrays()
{
    const DrawGLCalls& gl = DrawGL();
    const DrawVertexData* v = g_drawVertices;
    // Locations 0 to 3 are the ones DrawLoadProgram binds to aPos, aTc, aColor and aRef; change
    // both together. GL keeps these addresses and reads the vertices at draw time, so
    // g_drawVertices must stay where it is. Colour bytes are normalised, 255 arriving in the
    // shader as 1.0, while the shorts arrive as whole numbers.
    for (GLuint location = 0; location < 4; ++location)
        gl.EnableVertexAttribArray(location);
    gl.VertexAttribPointer(0, 3, GL_SHORT, GL_FALSE, sizeof(DrawVertexData), &v->x);
    gl.VertexAttribPointer(1, 2, GL_SHORT, GL_FALSE, sizeof(DrawVertexData), &v->u);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertexData), &v->color);
    gl.VertexAttribPointer(3, 2, GL_SHORT, GL_FALSE, sizeof(DrawVertexData), &v->refX);
}
}

GLuint DrawCompileShader(const char* name, GLenum type, const char* text)
{
    const DrawGLCalls& gl = DrawGL();
    std::string source = kPrecisionHeader;
    source += "\n// ";
    source += name;
    source += ".glsl\n";
    source += text;
    const GLuint shader = gl.CreateShader(type);
    if (shader == 0)
        return 0;
    // With null lengths GL reads up to the terminating zero. It copies the text, so source may go
    // out of scope afterwards.
    const GLchar* sources[1] = {source.c_str()};
    gl.ShaderSource(shader, 1, sources, nullptr);
    gl.CompileShader(shader);
    // A shader with errors would give a program that silently draws
    // nothing: check, and say why.
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        PellixLog("Draw: shader %s did not compile: %s", name, log);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool DrawLoadProgram(int slot, const char* vertexName, const char* fragmentName)
{
    const DrawGLCalls& gl = DrawGL();
    DrawProgramSlot& program = g_draw.programs[slot];
    // Reset first, so a load that fails leaves an empty slot instead of the values of an earlier
    // program.
    program = DrawProgramSlot();
    std::string vertexText, fragmentText;
    if (!VidLoadShaderText(vertexName, vertexText) || !VidLoadShaderText(fragmentName, fragmentText)) {
        PellixLog("Draw: shader %s or %s missing", vertexName, fragmentName);
        return false;
    }
    const GLuint vertex = DrawCompileShader(vertexName, GL_VERTEX_SHADER, vertexText.c_str());
    if (vertex == 0)
        return false;
    const GLuint fragment = DrawCompileShader(fragmentName, GL_FRAGMENT_SHADER, fragmentText.c_str());
    if (fragment == 0) {
        gl.DeleteShader(vertex);
        return false;
    }
    const GLuint name = gl.CreateProgram();
    gl.AttachShader(name, vertex);
    gl.AttachShader(name, fragment);
    // Attribute locations only take effect at the next link, so these calls must stay before
    // LinkProgram.
    gl.BindAttribLocation(name, 1, "aTc");
    gl.BindAttribLocation(name, 2, "aColor");
    gl.BindAttribLocation(name, 0, "aPos");
    gl.BindAttribLocation(name, 3, "aRef");
    gl.LinkProgram(name);
    // The shaders are still attached, so GL only marks them here and frees them once the program
    // no longer holds them.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(name, sizeof(log), nullptr, log);
        PellixLog("Draw: program %s + %s did not link: %s", vertexName, fragmentName, log);
        return false;
    }
    program.program = name;
    for (int u = 0; u < DRAW_U_COUNT; ++u)
        program.uniforms[u] = gl.GetUniformLocation(name, kUniformNames[u]);
    // Uniform1i writes to the program in use, so this must come first. The samplers are set once,
    // uTex to texture unit 0 and uTex2 to unit 1; a location of -1 means the program has no such
    // active uniform.
    gl.UseProgram(name);
    if (program.uniforms[DRAW_U_TEX] != -1)
        gl.Uniform1i(program.uniforms[DRAW_U_TEX], 0);
    if (program.uniforms[DRAW_U_TEX2] != -1)
        gl.Uniform1i(program.uniforms[DRAW_U_TEX2], 1);
    return true;
}

namespace {
uint32_t g_initCount = 0;
}

uint32_t DrawGetInitCount()
{
    // Raised on entry to DrawInit. A caller that remembers the value can tell whether the texture
    // slots have been reset since.
    return g_initCount;
}

// Needs a current GL context, since it starts by querying it. The upload format is settled before
// the first texture is made, and textures and programs come before the fixed state. It returns
// true or not at all: a program that cannot be built ends the run in FailShaders.
bool DrawInit()
{
    ++g_initCount;
    const DrawGLCalls& gl = DrawGL();
    const char* extensions = GLText(GL_EXTENSIONS);
    const char* version = GLText(GL_VERSION);
    const int major = VersionDigit(version, 10);
    const int minor = VersionDigit(version, 12);
    const std::string versionSetting = std::string("OpenGL version ") + version + " - build XXXX";
    WritePrivateProfileString("Graphics", "version", versionSetting.c_str());
    WritePrivateProfileString("Graphics", "renderer", GLText(GL_RENDERER));
    WritePrivateProfileString("Graphics", "vendor", GLText(GL_VENDOR));

    g_draw.shaders = true;
    const char* renderer = GLText(GL_RENDERER);
    // These are the names of Mesa's software rasterisers; finding one of them in the renderer
    // string is enough.
    g_draw.softwareRenderer = std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr ||
                              std::strstr(renderer, "swrast") != nullptr;
    const bool pvrtc = HasExtension(extensions, "GL_IMG_texture_compression_pvrtc");
    // DXT1 and DXT5 count only as a pair when they are offered as separate extensions. The s3tc
    // and atc results go no further than the log below, while pvrtc is also kept in g_draw.
    const bool s3tc = HasExtension(extensions, "GL_EXT_texture_compression_s3tc") ||
                      HasExtension(extensions, "GL_OES_texture_compression_S3TC") ||
                      (HasExtension(extensions, "GL_EXT_texture_compression_dxt1") &&
                       HasExtension(extensions, "GL_EXT_texture_compression_dxt5"));
    const bool atc = HasExtension(extensions, "GL_AMD_compressed_ATC_texture") ||
                     HasExtension(extensions, "GL_ATI_texture_compression_atitc");
    g_draw.hasPVRTC = pvrtc;
    g_draw.hasBGRA = HasExtension(extensions, "GL_APPLE_texture_format_BGRA8888");
    // Blue-first uploads where the library takes them; elsewhere GL would
    // reject every upload, so the layer stays red-first.
    g_draw.uploadBGRA = g_draw.uploadBGRA && g_draw.hasBGRA;
    g_draw.uploadFormat = g_draw.uploadBGRA ? GL_BGRA_EXT : GL_RGBA;

    // Must come before the streaming textures are created, or the slots they have just been given
    // would be wiped.
    for (DrawTextureSlot& slot : g_draw.textures)
        slot = DrawTextureSlot();
    g_draw.state = 0;
    CreateStreamingTexture(0, GL_NEAREST);
    CreateStreamingTexture(1, GL_LINEAR);
    static const uint8_t kWhite[2 * 2 * 4] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    DrawBindTexture(g_draw.streams[0].slot);
    // A 2 x 2 white block in the bottom right corner of the nearest-filtered stream. It needs the
    // storage reserved above, and with all bytes 0xFF it reads the same red-first or blue-first.
    DrawTexSubImage(DRAW_STREAM_SIZE - 2, DRAW_STREAM_SIZE - 2, 2, 2, kWhite, 0);

    for (const ProgramPlan& plan : kPrograms) {
        if (DrawLoadProgram(plan.slot, plan.vertex, plan.fragment))
            continue;
        // Slot 3 retries with the plain vertex shader, slot 4 with the fragment shader of slot 3.
        if (plan.fallbackVertex && DrawLoadProgram(plan.slot, plan.fallbackVertex, plan.fallbackFragment))
            continue;
        FailShaders();
    }

    // Only selects the face; nothing is culled until GL_CULL_FACE is enabled.
    gl.CullFace(GL_BACK);
    // GL writes depth only while the test is enabled. With GL_ALWAYS each fragment passes, so
    // depth is recorded without hiding anything.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_ALWAYS);
    // Clears obey these write masks too, so all are opened fully.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFFFFFFFFu);
    // Rows of four-byte pixels meet this alignment at any width.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EnableVertexArrays();

    DrawResetModule();
    // No real viewport has a size of -1, so the stored values cannot be taken for the current
    // ones.
    for (int& value : g_draw.viewport)
        value = -1;
    PellixLog("gl.useShaders: %d\ngl.has_s3tc: %d\ngl.has_pvrtc: %d\ngl.has_atc: %d\ngl.postprocessing: %d\n"
              "gl.uploadFormat: 0x%X\ngl.uploadType: 0x%X\ngl.versionstring: %s\ngl.majorVersion: %d\n"
              "gl.minorVersion: %d\n",
              1, int(s3tc), int(pvrtc), int(atc), 0, unsigned(g_draw.uploadFormat), unsigned(GL_UNSIGNED_BYTE),
              version, major, minor);
    return true;
}

uint32_t DrawGetProgram(int slot)
{
    // An index out of range answers 0, which GL treats as no program.
    return slot >= 0 && slot < DRAW_PROGRAM_SLOTS ? g_draw.programs[slot].program : 0;
}

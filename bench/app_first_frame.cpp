// Start-up as a player sees it, on the built game and the sample install
// root, each figure the median of five starts on a fresh home:
// - the time to the first picture on screen (the logo's first frame), as
//   the game logs it (target: at most 250 ms);
// - the time to the start menu's first frame when Escape at the first tick
//   skips the logo (automation/bench-start/cucumber.lua; target: at most
//   600 ms);
// - the processor time of the whole process per frame while the logo
//   plays, against the baseline measured in the same run: a plain
//   full-window textured quad per frame, its 160 x 90 texture uploaded
//   again each frame as a movie's is, in a window of the same size
//   (target: within 1.5x).

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kStarts = 5;
constexpr int kMovieWidth = 160, kMovieHeight = 90;
constexpr int kQuadFrames = 120;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The number after `key` in the first log line holding it; -1 without one.
double LoggedNumber(const GameProcess& game, const std::string& key)
{
    const std::vector<std::string> lines = game.LinesWith(key);
    if (lines.empty())
        return -1;
    return std::atof(lines.front().c_str() + lines.front().find(key) + key.size());
}

struct Start {
    double firstPictureMs = -1, startMenuMs = -1, logoFrameUs = -1;
};

// One start of the game on a fresh home, up to the start menu's first
// frame; with `skipping`, the scenario that presses Escape at once.
bool StartOnce(benchmark::State& state, bool skipping, Start& start)
{
    const std::string folder = std::filesystem::temp_directory_path() / "tarvon-bench-first-frame";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/home");
    const std::string root = GameProcess::SampleInstallRoot();
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                            "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<std::string> arguments;
    if (skipping) {
        arguments = {"--set", "Program Options", "Cucumber", "1"};
        environment.push_back("CUCUMBER_TEST_ROOT=" + root + "/automation/bench-start");
    }
    GameProcess game({GameProcess::BuiltProgram(), root, folder + "/home", folder + "/log", arguments, environment});
    const bool reached = game.Start() && game.WaitForLog("First frame presented after", 60000);
    if (reached) {
        start.firstPictureMs = LoggedNumber(game, "First picture presented after ");
        start.startMenuMs = LoggedNumber(game, "First frame presented after ");
        const std::vector<std::string> movie = game.LinesWith("Movie LOGO: ");
        int frames = 0;
        double micros = 0;
        if (!movie.empty() &&
            std::sscanf(movie.front().c_str() + movie.front().find("LOGO: "), "LOGO: %d frames shown, %lf us", &frames,
                        &micros) == 2)
            start.logoFrameUs = micros;
    }
    if (skipping)
        game.WaitForLog("BENCH: start menu up", 30000);
    game.RequestQuit();
    game.Wait(30000);
    const bool done = reached && start.firstPictureMs >= 0 && start.startMenuMs >= 0;
    if (!done)
        BenchCheck(state, false, ("the game reached no start menu:\n" + game.Log()).c_str());
    std::filesystem::remove_all(folder);
    return done;
}

// The plain form of a movie's frame: a small texture uploaded again, drawn
// over the whole window, presented; the process's processor time per frame.
double PlainQuadFrameMicros(int& drawn)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    BenchGLContext context;
    if (!context.Open(std::max(bounds.w, bounds.h), std::min(bounds.w, bounds.h)))
        return -1;
    const DrawGLCalls& gl = DrawRealGL();
    const auto shader = [&](GLenum type, const char* text) {
        const GLuint made = gl.CreateShader(type);
        gl.ShaderSource(made, 1, &text, nullptr);
        gl.CompileShader(made);
        return made;
    };
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader(GL_VERTEX_SHADER, "attribute vec2 p; varying vec2 uv;"
                                                      "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }"));
    gl.AttachShader(program, shader(GL_FRAGMENT_SHADER, "precision mediump float; varying vec2 uv; uniform sampler2D t;"
                                                        "void main() { gl_FragColor = texture2D(t, uv); }"));
    gl.BindAttribLocation(program, 0, "p");
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        return -1;
    gl.UseProgram(program);
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<uint8_t> pixels(size_t(kMovieWidth) * kMovieHeight * 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kMovieWidth, kMovieHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    gl.Viewport(0, 0, std::max(bounds.w, bounds.h), std::min(bounds.w, bounds.h));
    const auto frame = [&](int i) {
        std::fill(pixels.begin(), pixels.end(), uint8_t(i));
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMovieWidth, kMovieHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.Clear(GL_COLOR_BUFFER_BIT);
        drawn += BenchVerticesOf([&] { BenchCountingDrawArrays(GL_TRIANGLE_STRIP, 0, 4); });
        gl.SwapWindow(context.window);
    };
    for (int i = 0; i < 10; ++i)
        frame(i);
    drawn = 0;
    const std::clock_t start = std::clock();
    for (int i = 0; i < kQuadFrames; ++i)
        frame(i);
    const double micros = double(std::clock() - start) * 1e6 / CLOCKS_PER_SEC / kQuadFrames;
    gl.DeleteTextures(1, &texture);
    context.Close();
    return micros;
}

void BM_StartUpAsAPlayerSeesIt(benchmark::State& state)
{
    std::vector<double> firstPicture, startMenu, logoFrame;
    double quadFrame = -1;
    int drawn = 0;
    for (auto _ : state) {
        for (int i = 0; i < kStarts; ++i) {
            Start played, skipped;
            if (!StartOnce(state, false, played) || !StartOnce(state, true, skipped))
                return;
            firstPicture.push_back(played.firstPictureMs);
            logoFrame.push_back(played.logoFrameUs);
            startMenu.push_back(skipped.startMenuMs);
        }
        quadFrame = PlainQuadFrameMicros(drawn);
    }
    if (!BenchCheck(state, Median(logoFrame) > 0, "the logo played no frames") ||
        !BenchCheck(state, quadFrame > 0 && drawn == 4 * kQuadFrames, "the plain quad was not drawn every frame"))
        return;
    state.counters["first_picture_ms"] = Median(firstPicture);
    state.counters["start_menu_after_skip_ms"] = Median(startMenu);
    state.counters["logo_frame_us"] = Median(logoFrame);
    state.counters["plain_quad_frame_us"] = quadFrame;
    state.counters["logo_frame_ratio_to_quad"] = Median(logoFrame) / quadFrame;
    BenchTargets(state, {{"first_picture_ms", "<=", 250},
                         {"start_menu_after_skip_ms", "<=", 600},
                         {"logo_frame_ratio_to_quad", "<=", 1.5}});
    std::printf("Start-up, medians of %d: first picture %.0f ms (target 250), start menu after a skip %.0f ms "
                "(target 600); the logo's frame %.0f us of processor time, a plain full-window quad %.0f us, "
                "ratio %.2fx (target within 1.5x)\n",
                kStarts, Median(firstPicture), Median(startMenu), Median(logoFrame), quadFrame,
                Median(logoFrame) / quadFrame);
}
BENCHMARK(BM_StartUpAsAPlayerSeesIt)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

#include "tools/mkinstall/SampleMovies.h"

#include "tools/datakit/WebmWriter.h"

#include <filesystem>
#include <fstream>

namespace mkinstall {

std::vector<uint8_t> LogoPicture(int width, int height, int index)
{
    (void)index;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<uint8_t> out(size_t(width * height + 2 * cw * ch));
    uint8_t* u = out.data() + width * height;
    uint8_t* v = u + cw * ch;
    for (int y = 0; y < height; ++y) {
        const bool band = y >= kLogoBandTop && y < kLogoBandBottom;
        for (int x = 0; x < width; ++x)
            out[size_t(y * width + x)] = band ? 200 : 50;
        if (y % 2 != 0)
            continue;
        for (int x = 0; x < cw; ++x) {
            u[(y / 2) * cw + x] = band ? 60 : 110;
            v[(y / 2) * cw + x] = band ? 150 : 190;
        }
    }
    return out;
}

bool WriteSampleMovies(const std::string& folder, std::string* error)
{
    datakit::WebmClipSpec spec;
    spec.width = kLogoWidth;
    spec.height = kLogoHeight;
    spec.frames = 50;
    spec.fps = 25;
    spec.picture = &LogoPicture;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string clip = datakit::WebmMakeClip(spec, folder);
    if (clip.empty()) {
        *error = "cannot encode the logo movie";
        return false;
    }
    const std::string path = folder + "/LOGO.wbm";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(clip.data(), std::streamsize(clip.size()));
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// A 64 x 48 clip (4:3, so it fills the sample's 1024 x 768 window) of one
// colour at ten frames a second, added to the files under the name.
bool AddOneColourClip(std::vector<SampleAreaFile>* files, const char* name, int frames, const uint8_t yuv[3],
                      std::string* error)
{
    datakit::WebmClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = frames;
    spec.fps = 10;
    spec.fillY = yuv[0];
    spec.fillU = yuv[1];
    spec.fillV = yuv[2];
    std::error_code ec;
    const std::string clip = datakit::WebmMakeClip(spec, std::filesystem::temp_directory_path(ec).string());
    if (clip.empty()) {
        *error = std::string("cannot encode the movie ") + name;
        return false;
    }
    files->push_back({name, clip});
    return true;
}

} // namespace

bool AddSampleMovieFiles(std::vector<SampleAreaFile>* files, std::string* error)
{
    // The sample movie runs five seconds: long enough for a screenshot
    // while it plays. The credits, played by the movies list's credits
    // button, run one second in a darker colour.
    const uint8_t movie[3] = {60, 110, 190}, credits[3] = {30, 140, 120};
    return AddOneColourClip(files, "sampmov.wbm", 50, movie, error) &&
           AddOneColourClip(files, "endcrdit.wbm", 10, credits, error);
}

} // namespace mkinstall

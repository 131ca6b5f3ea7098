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

bool AddSampleMovieFiles(std::vector<SampleAreaFile>* files, std::string* error)
{
    // Five seconds at ten frames a second: long enough for a screenshot
    // while it plays. 4:3, so it fills the sample's 1024 x 768 window.
    datakit::WebmClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 50;
    spec.fps = 10;
    spec.fillY = 60;
    spec.fillU = 110;
    spec.fillV = 190;
    std::error_code ec;
    const std::string clip = datakit::WebmMakeClip(spec, std::filesystem::temp_directory_path(ec).string());
    if (clip.empty()) {
        *error = "cannot encode the sample movie";
        return false;
    }
    files->push_back({"sampmov.wbm", clip});
    // The credits: one second of a darker colour, played by the movies
    // list's credits button.
    spec.frames = 10;
    spec.fillY = 30;
    spec.fillU = 140;
    spec.fillV = 120;
    const std::string credits = datakit::WebmMakeClip(spec, std::filesystem::temp_directory_path(ec).string());
    if (credits.empty()) {
        *error = "cannot encode the credits movie";
        return false;
    }
    files->push_back({"endcrdit.wbm", credits});
    return true;
}

} // namespace mkinstall

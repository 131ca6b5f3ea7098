#include "tools/mkinstall/SampleMovies.h"

#include "tools/datakit/WebmWriter.h"

#include <filesystem>

namespace mkinstall {

std::vector<SampleAreaFile> SampleMovieFiles()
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
    if (clip.empty())
        return {};
    return {{"sampmov.wbm", clip}};
}

} // namespace mkinstall

/*
 * Trims a requested window size to the supported aspect range and derives the virtual screen from
 * the trimmed size.
 */
#include "pellix/app/WindowSizing.h"

#include "pellix/settings/PellixSettings.h"

PellixWindowSize ComputeWindowSize(int width, int height)
{
    // A zero height must leave here, before the division.
    if (width <= 0 || height <= 0)
        return {width, height, width, height};

    // Single precision throughout: the truncated results depend on it.
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // 1000 x 1000 has aspect 1.0: the height drops to 800, and the small window then gets a
    // virtual 960 x 768.
    if (aspect < 1.25f) {
        height = static_cast<int>(static_cast<float>(width) * 4.0f / 5.0f);
        aspect = 1.25f;
    } else if (aspect > 2.6f) {
        width = static_cast<int>(static_cast<float>(height) * 2.6f);
        aspect = 2.6f;
    }

    PellixWindowSize size{width, height, width, height};
    bool scaleUI = GetPrivateProfileInt("Graphics", "Scale UI", 1) != 0;
    if (height < 768 || width < 1024 || (scaleUI && aspect >= 1.3333334f)) {
        size.virtualHeight = 768;
        size.virtualWidth = static_cast<int>(aspect * 768.0f);
    }
    return size;
}

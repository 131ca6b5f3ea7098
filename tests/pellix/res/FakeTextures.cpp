/*
 * Installs the texture hooks for as long as the object lives. The lambdas capture nothing and
 * reach the instance through s_current, so only one FakeTextures may exist at a time.
 */
#include "tests/pellix/res/FakeTextures.h"

FakeTextures* FakeTextures::s_current = nullptr;

FakeTextures::FakeTextures()
{
    s_current = this;
    ResTextureHooks hooks;
    hooks.createTexture = [](int) {
        // Slot numbers only rise, so a slot in released stands for one texture and never for a
        // later one.
        int slot = s_current->nextSlot++;
        s_current->live.insert(slot);
        return slot;
    };
    hooks.releaseTexture = [](int slot) {
        s_current->live.erase(slot);
        s_current->released.push_back(slot);
    };
    hooks.uploadPixels = [](int, int w, int h, const uint32_t* pixels) {
        s_current->lastWidth = w;
        s_current->lastHeight = h;
        s_current->lastPixels.assign(pixels, pixels + size_t(w) * size_t(h));
        return true;
    };
    hooks.uploadPVR = [](int slot, uint32_t format, int w, int h, const uint8_t*, size_t length) {
        s_current->uploadedPVR.push_back(slot);
        s_current->lastFormat = format;
        s_current->lastWidth = w;
        s_current->lastHeight = h;
        s_current->lastLength = length;
        return true;
    };
    ResSetTextureHooks(hooks);
}

FakeTextures::~FakeTextures()
{
    // The hooks go first, so none of them can run with s_current null.
    ResSetTextureHooks(ResTextureHooks{});
    s_current = nullptr;
}

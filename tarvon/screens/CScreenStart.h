#pragma once
// The start screen: the first screen the player sees. Becoming active puts
// the start menu ("START") on the menu stack; platform events go to the
// menus first, and each frame draws the open menus.

#include "pellix/warp/CWarp.h"

class CScreenStart : public CWarp {
public:
    static constexpr const char* kStartMenu = "START";

    void OnActivate() override;
    bool PreFilterEvent(SDL_Event& event) override;
    void OnRender() override;
};

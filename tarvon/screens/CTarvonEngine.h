#pragma once
// The base of the game's screens: a CWarp whose screen switch belongs to the
// game (popups closed, the old screen cancelled, the new one made active).

#include "pellix/warp/CWarp.h"

class CTarvonEngine : public CWarp {
public:
    void SelectEngine(CWarp* engine) override;
    // Whether this screen is the application's active screen.
    bool IsActive() const;
};

#pragma once
// The character record screen (so far only its party reform button).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenCharacter : public CTarvonEngine {
public:
    CScreenCharacter() : CTarvonEngine(kFullKeyTable) {}
    // The reform button: a client asks the host, which alone decides when
    // the party is reformed for everybody; the host or a single player
    // opens the picker over the world screen at once.
    void OnReformPartyButtonClick();
};

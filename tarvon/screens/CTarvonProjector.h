#pragma once
// The movie screen: the resource name of the movie it plays.

#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

class CTarvonProjector : public CTarvonEngine {
public:
    CResRef m_movie;
};

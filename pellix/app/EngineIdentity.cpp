#include "pellix/app/EngineIdentity.h"

const char kDefaultEngineDisplayName[] = "Vastrium Engine - Ostrel";

EngineIdentity g_engineIdentity;

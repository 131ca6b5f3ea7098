/*
 * Defines the shared identity record, default name and debug switch.
 */
#include "pellix/app/EngineIdentity.h"

#include "pellix/app/DebugInformation.h"

const char kDefaultEngineDisplayName[] = "Vastrium Engine - Ostrel";

EngineIdentity g_engineIdentity;

int32_t g_bDebugInformation = 0;

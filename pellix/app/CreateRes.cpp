/*
 * Hands the resource type to PellixCreateEngineRes and returns its result unchanged.
 */
#include "pellix/app/CPellix.h"

#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/CRes.h"

CRes* CPellix::CreateRes(uint16_t type)
{
    return PellixCreateEngineRes(type);
}

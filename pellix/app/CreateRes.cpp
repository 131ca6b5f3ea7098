#include "pellix/app/CPellix.h"

CRes* CPellix::CreateRes(uint16_t)
{
    return nullptr;
}

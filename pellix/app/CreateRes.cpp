#include "pellix/app/CPellix.h"

#include "pellix/resman/CRes.h"

CRes* CPellix::CreateRes(uint16_t type)
{
    switch (type) {
    default:
        return new CRes();
    }
}

#pragma once
// The seam below the session layer: a provider of connections that takes
// the place of the one the session layer would make for a kind
// (DPWrapper::SetTransport), the direct provider's unless it says
// otherwise. The program sets none; tests connect the machines of one
// process through one (tests/support/InProcessProvider.h), or answer a
// machine as its peer or its lobby would. The session layer neither owns
// nor deletes it.

#include "tarvon/network/DPWrapper.h"
#include "tarvon/network/IDPProvider.h"

class CNetworkTransport : public IDPProvider {
public:
    virtual bool StandsInFor(int32_t kind) const { return kind == DP_PROVIDER_DIRECT; }
};

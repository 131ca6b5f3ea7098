#pragma once
// What the messenger's travel announcements and travel requests share: the
// field writer of their packets and the host's test that a transition may
// not start now.

#include <cstdint>
#include <vector>

class CVasGame;
class CScreenWorld;

inline void TravelPut32(std::vector<uint8_t>& out, int32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// The host is in a dialog, holds the dialog token for one, or is paused.
bool TravelHostBusy(const CVasGame& game, const CScreenWorld* world);

// The one list of hook and service entries that wait for a subsystem that
// is not built yet. Every other entry is filled at start-up with its real
// provider. When the subsystem named here lands, its work fills the entry
// (or replaces the hook by a direct call to the real class) and deletes the
// line; the game application's start-up test fails while a filled entry is
// still listed or an empty one is not.

#include "pellix/app/WiringCheck.h"

const std::vector<PellixWaitingEntry>& PellixWaitingWiring()
{
    static const std::vector<PellixWaitingEntry> kWaiting = {
        {"MenuInputHooks.mapMouseMove", "screens (tarvon/screens): the world map screen"},
        // Movies play through the WebM path here; a platform with its own
        // movie player would install it.
        {"PlatformMoviePlayer.play", "platform (pellix/platform): a native movie player, none on this platform"},
        {"PlatformMoviePlayer.stop", "platform (pellix/platform): a native movie player, none on this platform"},
        {"PlatformMoviePlayer.isPlaying", "platform (pellix/platform): a native movie player, none on this platform"},
    };
    return kWaiting;
}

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
        // Movies play through the WebM path here; a platform with its own
        // movie player would install it.
        {"PlatformMoviePlayer.play", "platform (pellix/platform): a native movie player, none on this platform"},
        {"PlatformMoviePlayer.stop", "platform (pellix/platform): a native movie player, none on this platform"},
        {"PlatformMoviePlayer.isPlaying", "platform (pellix/platform): a native movie player, none on this platform"},
        // Slots of the application object whose callers or steps are not
        // built yet.
        {"CTarvonPellix.slot 18 SendLoadingProgress",
         "screens (tarvon/screens): the loading progress of a session load, which sends it"},
        {"CTarvonPellix.slot 21 OnSessionStart.ResetSessionScreens",
         "screens (tarvon/screens): resetting the session screens at a session start"},
        {"CTarvonPellix.slot 49 GetSpriteSettings.ruleTables", "rules (tarvon/rules): the rule tables' sprite settings"},
        // Received packet pairs that no handler takes yet: dropped on arrival.
    };
    return kWaiting;
}

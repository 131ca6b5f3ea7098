// The sound mixer as Lua sees it: the menus start and end the music.

#include "pellix/sound/CSoundMixer.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"

using namespace bindkit;

namespace {

// Kinds beyond the mixer's range start nothing, as unknown kinds do.
void MixerStartSong(CSoundMixer& mixer, int32_t song, uint32_t kind, bool restart)
{
    mixer.StartSong(song, kind > 0x7FFFFFFF ? -1 : int(kind), restart ? 1 : 0);
}

constexpr BindRow kSoundMixerRows[] = {
    Method<CSoundMixer, "StartSong", &MixerStartSong, None, Int, Unsigned, Optional<Boolean, false>>(),
};

} // namespace

constinit const BindClassTable kBindSoundMixer = {"CSoundMixer", "", kSoundMixerRows};

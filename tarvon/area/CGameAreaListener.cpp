// Where the player hears the area from: the middle of the view, as long as
// the party knows something of what lies there.

#include "tarvon/area/CGameArea.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"

namespace {

constexpr int32_t kCell = CAreaVisibilityMap::CELL_PIXELS;

} // namespace

void CGameArea::PlaceSoundListener()
{
    const CPoint view = m_view.GetViewPosition();
    const int32_t width = m_view.m_viewRect.Width(), height = m_view.m_viewRect.Height();
    const CPoint centre(view.x + width / 2, view.y + height / 2);
    // As everywhere else, an area without its fog map counts as explored.
    const auto explored = [&](const CPoint& pt) { return IsExplored(pt); };
    bool found = explored(centre);
    for (int32_t i = 0; !found && i < ((width / kCell) & 0xFF); ++i)
        found = explored(CPoint(view.x + kCell / 2 + kCell * i, centre.y));
    for (int32_t j = 0; !found && j < ((height / kCell) & 0xFF); ++j)
        found = explored(CPoint(centre.x, view.y + kCell / 2 + kCell * j));
    if (CSoundMixer* mixer = SoundGetMixer()) {
        if (found)
            mixer->SetListenPosition(centre.x, centre.y, 0);
        else
            mixer->SetListenPosition(-1, -1, 0);
    }
}

// The screen bases as Lua sees them: CWarp, which SelectEngine takes, the
// left-panel and rest buttons every game screen answers (CTarvonEngine),
// and the movie player's PlayMovie.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/screens/CTarvonProjector.h"

using namespace bindkit;

namespace {

constexpr BindRow kTarvonEngineRows[] = {
    // Virtual: the screens' own rest buttons run.
    Method<CTarvonEngine, "OnRestButtonClick", &CTarvonEngine::OnRestButtonClick, None>(),
    Method<CTarvonEngine, "OnLeftPanelButtonClick", &CTarvonEngine::OnLeftPanelButtonClick, None, Int>(),
};

constexpr BindRow kTarvonProjectorRows[] = {
    Method<CTarvonProjector, "PlayMovie", &CTarvonProjector::PlayMovie, None, ResRef>(),
};

} // namespace

constinit const BindClassTable kBindWarp = {"CWarp", "", {}};
constinit const BindClassTable kBindTarvonEngine = {"CTarvonEngine", "CWarp", kTarvonEngineRows};
constinit const BindClassTable kBindTarvonProjector = {"CTarvonProjector", "CTarvonEngine", kTarvonProjectorRows};

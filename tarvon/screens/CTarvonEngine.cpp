#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/app/CPellix.h"

void CTarvonEngine::SelectEngine(CWarp* engine)
{
    CWarp::SelectEngine(engine);
}

bool CTarvonEngine::IsActive() const
{
    return g_pPellix && g_pPellix->GetActiveEngine() == this;
}

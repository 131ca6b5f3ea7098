// A creature keeps its place in its own two dialogs: the cached state is
// reloaded only for another name.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CGameDialog.h"

namespace {

CGameDialog* CachedDialogState(CGameDialog*& state, const CResRef& name, int32_t id)
{
    if (state == nullptr)
        state = new CGameDialog;
    if (!(state->m_resRef == name))
        state->LoadDialog(name, id, id, 0);
    state->Reset();
    return state;
}

} // namespace

CGameDialog* CGameSprite::GetDialogState(const CResRef& name)
{
    return CachedDialogState(m_pDialogStates[0], name, m_id);
}

CGameDialog* CGameSprite::GetInteractionDialogState(const CResRef& name)
{
    return CachedDialogState(m_pDialogStates[1], name, m_id);
}

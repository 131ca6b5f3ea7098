// Arbitrary bytes as a character file being imported: the header, the
// creature data's offset and length against the file, and the creature
// built from what they name. A creature that was built is weighed by the
// import's experience rules, turned back from a dual class, and its class
// run through the dual-class table against every class it could add, then
// unregistered and deleted.

#include "fuzz/FuzzGame.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CVasGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    CScreenCreateChar* creation = g_pTarvonPellix->m_pScreenCreateChar;
    if (game == nullptr || creation == nullptr)
        return 0;
    uint8_t version = 0;
    const uint32_t id = game->ImportCharacterImage("FUZZ", data, uint32_t(size), &version, 0);
    if (id == 0)
        return 0;
    CGameSprite* sprite = game->ResolveCreature(int32_t(id));
    if (sprite != nullptr) {
        CScreenCreateChar::GetImportExperienceRule(sprite->m_liveType, sprite->m_derivedStats, *game);
        creation->RevertDualClass(sprite);
        const uint8_t cls = sprite->m_liveType.GetClass();
        for (int added = 0; added < 256; ++added) {
            uint8_t result = 0;
            uint32_t flag = 0;
            CScreenCreateChar::GetDualClassResult(cls, uint8_t(added), result, flag);
            CScreenCreateChar::DualClassAnimation(uint16_t(sprite->m_animationId), result);
        }
    }
    if (sprite != nullptr && game->m_objectRegistry.Delete(id) == CGameObjectRegistry::kSuccess)
        delete sprite;
    return 0;
}

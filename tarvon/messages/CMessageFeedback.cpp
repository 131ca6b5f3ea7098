#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"

bool CMessageReputationChange::s_bRunning = false;

namespace {

// The channel of texts that speak.
constexpr int kTextSoundChannel = 6;
// The input state of a machine that leads a dialog.
constexpr int32_t kDialogLeading = 0x502;

CGameSprite* TargetCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

void ShowLine(const CString& name, const CString& text, int32_t nameColor, int32_t textColor, int32_t marker)
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld)
        g_pTarvonPellix->m_pScreenWorld->DisplayColoredText(name, text, uint32_t(nameColor), uint32_t(textColor),
                                                            marker);
}

} // namespace

void CMessageReputationChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.U16(uint16_t(m_change));
    writer.Take(out, outSize);
}

int32_t CMessageReputationChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t change = 0;
    if (!reader.U16(change))
        return 0;
    m_change = int16_t(change);
    return 1;
}

void CMessageReputationChange::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    s_bRunning = true;
    game->ChangeReputation(m_change, 0);
    s_bRunning = false;
}

void CMessageSetHappiness::Run()
{
    if (CGameSprite* creature = TargetCreature(m_targetId))
        creature->m_nHappiness = m_happiness;
}

CMessageAddEffect::~CMessageAddEffect()
{
    delete m_pEffect;
}

void CMessageAddEffect::Run()
{
    CGameSprite* creature = TargetCreature(m_targetId);
    if (!creature || !m_pEffect)
        return;
    CGameEffect* effect = m_pEffect;
    m_pEffect = nullptr;
    creature->AddEffect(effect, 1, m_flag, 1);
}

void CMessageDisplayText::Run()
{
    ShowLine(m_name, m_text, m_nameColor, m_textColor, m_speakerId);
}

void CMessageDisplayTextRef::Run()
{
    CVasGame* game = GameGetGame();
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(m_textRef, entry);
    CGameObject* target = nullptr;
    const bool found = game != nullptr
                       && game->m_objectRegistry.GetShared(uint32_t(m_targetId), &target)
                              == CGameObjectRegistry::kSuccess;
    if (m_bPlaySound && found && !entry.m_soundResRef.IsEmpty()) {
        CSound sound;
        if (sound.SetResRef(CResRef(entry.m_soundResRef))) {
            if (!sound.GetLooping())
                sound.SetFireForget(1);
            sound.SetChannel(kTextSoundChannel, target->m_area);
            sound.Play(0);
        }
    }
    if (m_mode == 2 || game == nullptr)
        return;
    if (!m_bForced && game->m_nGameInputState == kDialogLeading)
        return;
    if (m_mode == 1 && !game->GetOptions()->m_bDuplicateFloatingText)
        return;
    // Floating the text over the target is not built; the log line is.
    if (entry.m_text.IsEmpty() || !g_pTarvonPellix || !g_pTarvonPellix->m_pScreenWorld)
        return;
    g_pTarvonPellix->m_pScreenWorld->DisplayColoredText(CGameSprite::NameOfReference(m_nameRef), entry.m_text,
                                                        uint32_t(m_value), m_color);
}

// The firing announced to the other machines of a session: each flies a copy
// without effects, so that the players see it; the effects travel only in
// the controlling machine's CMessageAddEffect messages.
#include "tarvon/messages/CMessageVisualEffects.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CProjectile.h"

void CMessageFireProjectile::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Unmarshal reads these fields in the same order, so the two have to change together. If the
    // firing object's reference cannot be written, nothing is written after it.
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U16(m_projectileId);
        WriteObjectReference(writer, m_projectileTargetId, true);
        writer.I32(m_targetPoint.x);
        writer.I32(m_targetPoint.y);
        writer.I32(m_height);
    }
    writer.Take(out, outSize);
}

int32_t CMessageFireProjectile::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U16(m_projectileId)
        || !ReadObjectReference(reader, CObjectReferenceMode::kOptional, m_projectileTargetId)
        || !reader.I32(m_targetPoint.x) || !reader.I32(m_targetPoint.y) || !reader.I32(m_height)) {
        // A frame no longer than PAYLOAD_OFFSET is reported as 0 bytes, because the unsigned
        // subtraction would wrap.
        PellixLog("Fire projectile message refused: a payload of %u bytes, %u needed",
                  size > PAYLOAD_OFFSET ? unsigned(size - PAYLOAD_OFFSET) : 0u, unsigned(kPayloadSize));
        return 0;
    }
    m_callerId = m_targetId;
    return 1;
}

// Gives null when there is no game, when the caster is not registered, or when it is controlled on
// this machine, so the controlling machine flies no copy.
CProjectile* CMessageFireProjectile::BuildCopy() const
{
    CVasGame* game = GameGetGame();
    CGameObject* caster = nullptr;
    if (game == nullptr || m_targetId == -1
        || game->m_objectRegistry.GetShared(uint32_t(m_targetId), &caster) != CGameObjectRegistry::kSuccess
        || CVasGame::IsControlledHere(caster))
        return nullptr;
    CProjectile* projectile = CProjectile::CreateProjectile(m_projectileId, caster);
    projectile->ClearEffects();
    return projectile;
}

void CMessageFireProjectile::Run()
{
    CProjectile* projectile = BuildCopy();
    if (projectile == nullptr)
        return;
    CGameObject* caster = nullptr;
    // A copy in hand proves that the game and the caster exist, since BuildCopy looked both up;
    // that is why neither is checked again.
    GameGetGame()->m_objectRegistry.GetShared(uint32_t(m_targetId), &caster);
    projectile->Fire(caster->m_area, m_targetId, m_projectileTargetId, m_targetPoint, m_height, 0);
}

/*
 * Builds the animation object for a 16-bit id. The top hex digit picks the family, and in families
 * 1, 5, 6 and 7 further digits choose between classes. CreateAnimationType narrows the facing, has
 * MakeKind construct the object, then stores the id and loads the sequence sounds in one place,
 * whatever class came back. The object is allocated with new and handed over as a raw pointer;
 * family 15 gives null.
 */
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/CGameAnimationTypeAmbient.h"
#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/anim/CGameAnimationTypeFlying.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge16.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayeredSpell.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMultiNew.h"
#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"
#include "tarvon/anim/CGameAnimationTypeMonsterQuadrant.h"
#include "tarvon/anim/CGameAnimationTypeMonsterTunnek.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

namespace {

// Families 5 and 6: a set bit (subtype XOR 8) picks the older character.
constexpr uint16_t kOlderCharacterMask = 0xD0FF;

CGameAnimationType* MakeKind(uint16_t id, const uint8_t* colors, int32_t facing)
{
    const int family = id >> 12;
    const int subtype = (id >> 8) & 0xF;
    switch (family) {
    case 0x0: return new CGameAnimationTypeEffect(id, colors, facing);
    case 0x1:
        if (subtype == 0 || subtype == 1)
            return new CGameAnimationTypeMonsterQuadrant(id, colors, facing);
        if (subtype == 3)
            return new CGameAnimationTypeMonsterMultiNew(id, colors, facing);
        return new CGameAnimationTypeMonsterMulti(id, colors, facing);
    case 0x2: return new CGameAnimationTypeMonsterLayeredSpell(id, colors, facing);
    // This family and 0xE drop the caller's colours and hand the constructor null.
    case 0x3: return new CGameAnimationTypeMonsterTunnek(id, nullptr, facing);
    case 0x4: return new CGameAnimationTypeTownStatic(id, colors, facing);
    case 0x5:
    case 0x6:
        // Subtype 4 tests bit 12, which is set, and becomes the older character; subtype 5 tests
        // bit 13, which is clear, and becomes the newer one. In all, subtypes 0 to 3 and 5 are
        // newer and the rest older.
        if (kOlderCharacterMask & (1u << (subtype ^ 8)))
            return new CGameAnimationTypeCharacterOld(id, colors, facing);
        return new CGameAnimationTypeCharacter(id, colors, facing);
    case 0x7:
        if (CGameAnimationType::IsNewMonsterType(id))
            return new CGameAnimationTypeMonster(id, colors, facing);
        return new CGameAnimationTypeMonsterOld(id, colors, facing);
    case 0x8: return new CGameAnimationTypeMonsterLayered(id, colors, facing);
    case 0x9: return new CGameAnimationTypeMonsterLarge(id, colors, facing);
    case 0xA: return new CGameAnimationTypeMonsterLarge16(id, colors, facing);
    case 0xB: return new CGameAnimationTypeAmbientStatic(id, colors, facing);
    case 0xC: return new CGameAnimationTypeAmbient(id, colors, facing);
    case 0xD: return new CGameAnimationTypeFlying(id, colors, facing);
    case 0xE: return new CGameAnimationTypeMonsterKelvane(id, nullptr, facing);
    default: return nullptr;
    }
}

} // namespace

// Looks at the second and last hex digits only, so the caller must have checked the family, and
// bits 4 to 7 have no say: 0x7204 is new, while 0x7203 and 0x7213 are both old.
bool CGameAnimationType::IsNewMonsterType(uint16_t id)
{
    const int subtype = (id >> 8) & 0xF;
    const int low = id & 0xF;
    switch (subtype) {
    case 0:
    case 1:
    case 5:
    case 12:
    case 14: return low >= 2;
    case 2: return low >= 4;
    case 3:
    case 15: return true;
    case 4:
    case 7: return low >= 3;
    case 9:
    case 10: return low >= 5;
    case 11: return low >= 7;
    default: return false; // 6, 8 and 13
    }
}

CGameAnimationType* CGameAnimationType::CreateAnimationType(uint16_t id, const uint8_t* colors, int32_t facing)
{
    // The mask wraps the facing into 0 to 15: 17 becomes 1 and -1 becomes 15.
    CGameAnimationType* animation = MakeKind(id, colors, facing & 0xF);
    if (animation == nullptr)
        return nullptr;
    // The id is stored before the sounds are loaded, so LoadSequenceSounds runs on a finished
    // object that already carries it.
    animation->m_animationID = id;
    animation->LoadSequenceSounds();
    return animation;
}

#pragma once
// Effect classes of item creation, destruction, equipping and usability:
// creating, replacing and destroying items (EffectsItemCreation.cpp), the
// lists of the statistics being built (EffectsItemLists.cpp) and the effect
// files carried for a kind of creature or while an item is worn
// (EffectsApplyEffect.cpp).

#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CGameEffectUsability.h"

class CGameSprite;
// Clears the quick-item buttons of abilities 0 to 2 of an inventory slot.
void ClearItemQuickButtons(CGameSprite& creature, int32_t slot);

// A class with its own step and nothing else.
#define TARVON_ITEM_EFFECT_CLASS(Name, Opcode)                                                                       \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

// A wrapper whose carried effect also leaves again when it does.
#define TARVON_WRAPPER_EFFECT_CLASS(Name, Opcode)                                                                    \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
        void OnRemove(CGameSprite* target) override;                                                                 \
    };

// Takes every cursed item off and out of the worn and weapon slots, and
// ends the cursed effect files; done (EffectsRemoveCurse.cpp).
TARVON_ITEM_EFFECT_CLASS(CGameEffectRemoveCurse, 26)
// A weapon of param1 uses (at least 1) in the magic-weapon slot, selected,
// and its destroyer for when the effect ends; done.
TARVON_ITEM_EFFECT_CLASS(CGameEffectCreateWeapon, 111)
// The first carried item of the resource's name goes, with a sound by
// param1; done.
TARVON_ITEM_EFFECT_CLASS(CGameEffectDestroyWeapon, 112)
TARVON_EFFECT_CLASS(CGameEffectEquipWeapon) // 113: stays until its timing ends
// Weapon immunity by the flag table (param2, param1).
TARVON_ITEM_EFFECT_CLASS(CGameEffectImmuneToWeapon, 120)
// One of up to three items into the inventory (122); 255 gives it an
// expiry in days; done.
TARVON_ITEM_EFFECT_CLASS(CGameEffectCreateItem, 122)
// The first carried item of the resource's name goes; done.
TARVON_ITEM_EFFECT_CLASS(CGameEffectDestroyItem, 123)
// Doors and containers act on knock (125) and detect traps (150)
// themselves, the identify screen on identify (149); on a creature each is
// done at once.
TARVON_ITEM_EFFECT_CLASS(CGameEffectKnock, 125)
// A new item into slot param1, the old one deleted; done.
TARVON_ITEM_EFFECT_CLASS(CGameEffectReplaceItem, 143)
TARVON_ITEM_EFFECT_CLASS(CGameEffectIdentify, 149)
TARVON_ITEM_EFFECT_CLASS(CGameEffectDetectTraps, 150)
// The effect file's effect for creatures of a kind, the target checks made
// once (177), or none (283, which remove curse ends).
TARVON_WRAPPER_EFFECT_CLASS(CGameEffectApplyEffect, 177)
// Item (180) or item type (181) restrictions: the first lists with param2
// 0, the second otherwise.
TARVON_ITEM_EFFECT_CLASS(CGameEffectRestrictEquipItem, 180)
TARVON_ITEM_EFFECT_CLASS(CGameEffectRestrictEquipItemType, 181)
// The effect file's effect while the named item (182, file in resource2)
// or an item of type param2 (183) is worn.
TARVON_ITEM_EFFECT_CLASS(CGameEffectApplyEffectEquipItem, 182)
TARVON_ITEM_EFFECT_CLASS(CGameEffectApplyEffectEquipItemType, 183)
// Drains param1 charges from the item-use abilities of every carried item
// without a stack; done (EffectsItemDrains.cpp).
TARVON_ITEM_EFFECT_CLASS(CGameEffectDrainChargeFromAllItems, 243)
// The effect file's effect among the melee (248) or ranged (249) hit
// effects; 248 with param2 bit 2 marks the special value's bit 2.
class CGameEffectMeleeEffect : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectMeleeEffect)
    static constexpr int32_t kOpcode = 248;
    static constexpr uint32_t kMarkSpecial = 0x4;
    int32_t ApplyEffect(CGameSprite* target) override;
};
TARVON_ITEM_EFFECT_CLASS(CGameEffectRangeEffect, 249)
// Drops the first droppable item (of the weapon slots with param2 1) into
// the pile at the creature's feet; done (EffectsItemDrains.cpp).
TARVON_ITEM_EFFECT_CLASS(CGameEffectRandomDrop, 264)
TARVON_WRAPPER_EFFECT_CLASS(CGameEffectCurseApplyEffect, 283)
// Derived statistic 191 := param2.
TARVON_ITEM_EFFECT_CLASS(CGameEffectUseAnyItem, 302)
// CGameEffectUsability (319): CGameEffectUsability.h.
// A weapon-type override for the slot its special value (kept in param3)
// chooses.
TARVON_ITEM_EFFECT_CLASS(CGameEffectOverrideWeaponType, 345)

// The weapon properties of the flag table shared by the immunities and the
// overrides: param2 chooses the pair, param1 the enchantment of row 0 (and,
// for an override, its magic flag).
CWeaponIdentification WeaponFlagsFor(int32_t kind, int32_t param1, bool bOverride);

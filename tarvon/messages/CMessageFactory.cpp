/*
 * Turns the subtype number of a received frame into a default-built message, and looks up by the
 * same number the class name and whether the payload opens with an object reference. One switch
 * picks the class and hands it as a type to a callable, so the heap path and the storage path
 * share a single list and differ only in where they build. A message built with a storage must go
 * back through ReleaseMessage with that same storage, because the two origins are told apart by
 * address. The switch and both tables have to change together.
 */
#include "tarvon/messages/CMessageFactory.h"

// Every message header is included here, so a class defined in two of
// them fails to build instead of sharing one name between two layouts.
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"

#include <new>

namespace {

// An empty tag that carries a class as a type. Passing Kind<T>{} lets the switch name the class
// without constructing a message, so the callable alone decides where the object goes and whether
// its size matters.
template <class T>
struct Kind {
    using Type = T;
};

// The one list of subtypes: `make` builds the message of the kind given.
template <class Make>
CMessage* MakeMessageOfSubtype(int subtype, Make&& make)
{
    // The labels are plain numbers and are not compared with the kSubtype of the class they build,
    // so a wrong pairing still compiles and a frame would be parsed by the wrong Unmarshal. A
    // repeated label does fail to build. Adding a kind takes four edits: a case here, an entry at
    // the same position in kHasReference and in kNames, and a higher kMessageSubtypeCount. If the
    // count rises without the table entries, the language fills the gap with 0 and a null name,
    // without an error.
    switch (subtype) {
    case 0:
        return make(Kind<CMessageAddAction>{});
    // This class declares its own destructor and can still hold its effect after Run, when the
    // target is not a scripted object. It therefore has to be destroyed properly even when it was
    // built in a storage and no memory is freed.
    case 1:
        return make(Kind<CMessageAddEffect>{});
    case 2:
        return make(Kind<CMessageAddItem>{});
    case 3:
        return make(Kind<CMessageAnimationChange>{});
    case 4:
        return make(Kind<CMessageChangeDirection>{});
    case 5:
        return make(Kind<CMessageClearActions>{});
    case 6:
        return make(Kind<CMessageClearDialogActions>{});
    // The lowest subtype marked 0 in kHasReference: its payload does not open with the eight-byte
    // player and object pair.
    case 7:
        return make(Kind<CMessageClearGroupSlot>{});
    case 8:
        return make(Kind<CMessageClearTriggers>{});
    case 9:
        return make(Kind<CMessageColorChange>{});
    case 10:
        return make(Kind<CMessageColorReset>{});
    case 11:
        return make(Kind<CMessageColorUpdate>{});
    case 12:
        return make(Kind<CMessageContainerAddItem>{});
    case 13:
        return make(Kind<CMessageContainerItems>{});
    case 14:
        return make(Kind<CMessageContainerStatus>{});
    case 15:
        return make(Kind<CMessageCutSceneModeStatus>{});
    case 16:
        return make(Kind<CMessageDisplayText>{});
    case 17:
        return make(Kind<CMessageDisplayTextRef>{});
    case 18:
        return make(Kind<CMessageDoorOpen>{});
    case 19:
        return make(Kind<CMessageDoorStatus>{});
    case 20:
        return make(Kind<CMessageDropPath>{});
    case 21:
        return make(Kind<CMessageEnterDialog>{});
    case 22:
        return make(Kind<CMessageEnterDialogMode>{});
    case 23:
        return make(Kind<CMessageEnterStoreMode>{});
    case 24:
        return make(Kind<CMessageExitDialogMode>{});
    case 25:
        return make(Kind<CMessageExitStoreMode>{});
    case 26:
        return make(Kind<CMessageFireProjectile>{});
    case 27:
        return make(Kind<CMessageInsertAction>{});
    case 28:
        return make(Kind<CMessageInsertResponse>{});
    case 29:
        return make(Kind<CMessageLeaveParty>{});
    case 30:
        return make(Kind<CMessageLoadDialog>{});
    case 31:
        return make(Kind<CMessagePartyGold>{});
    case 32:
        return make(Kind<CMessagePlaySound>{});
    case 33:
        return make(Kind<CMessagePlaySoundRef>{});
    case 34:
        return make(Kind<CMessageRemoveItem>{});
    case 35:
        return make(Kind<CMessageRemoveReplies>{});
    case 36:
        return make(Kind<CMessageReputationChange>{});
    case 37:
        return make(Kind<CMessageSetActive>{});
    case 38:
        return make(Kind<CMessageSetAISpeed>{});
    case 39:
        return make(Kind<CMessageSetCommandPause>{});
    case 40:
        return make(Kind<CMessageSetDialogWait>{});
    case 41:
        return make(Kind<CMessageSetDirection>{});
    case 42:
        return make(Kind<CMessageSetDrawPoly>{});
    case 43:
        return make(Kind<CMessageSetForceActionPick>{});
    case 44:
        return make(Kind<CMessageSetHappiness>{});
    case 45:
        return make(Kind<CMessageSetInCutScene>{});
    case 46:
        return make(Kind<CMessageSetLastAttacker>{});
    case 47:
        return make(Kind<CMessageSetLastObject>{});
    case 48:
        return make(Kind<CMessageSetNumTimesTalkedTo>{});
    case 49:
        return make(Kind<CMessageSetPath>{});
    case 50:
        return make(Kind<CMessageSetSequence>{});
    case 51:
        return make(Kind<CMessageSetTarget>{});
    case 52:
        return make(Kind<CMessageSetTrigger>{});
    case 53:
        return make(Kind<CMessageSetVariable>{});
    case 54:
        return make(Kind<CMessageSpriteDeath>{});
    case 55:
        return make(Kind<CMessageSpriteEquipment>{});
    case 56:
        return make(Kind<CMessageSpritePetrify>{});
    case 57:
        return make(Kind<CMessageSpriteUpdate>{});
    case 58:
        return make(Kind<CMessageStartFollow>{});
    case 59:
        return make(Kind<CMessageStartScroll>{});
    case 60:
        return make(Kind<CMessageStopActions>{});
    case 61:
        return make(Kind<CMessageStopFollow>{});
    // Its reference mode is kOptional, yet kHasReference holds 1 for it. The table tells whether
    // the pair is present in the payload, not whether the pair has to name a known object;
    // ReadObjectReference accepts an unknown one in this mode and sets the target to -1.
    case 62:
        return make(Kind<CMessageTriggerStatus>{});
    case 63:
        return make(Kind<CMessageUnlock>{});
    case 64:
        return make(Kind<CMessageUpdateReaction>{});
    case 65:
        return make(Kind<CMessageVerbalConstant>{});
    case 66:
        return make(Kind<CMessageVisibilityMapMove>{});
    case 67:
        return make(Kind<CMessageVisualEffect>{});
    // Up to 67 the names run in alphabetical order; from here on they do not. A new kind therefore
    // belongs at the end, whatever its name: putting it in the middle would renumber every later
    // kind, and frames carry only the number, so both ends must agree on it.
    case 68:
        return make(Kind<CMessageSetDialogResRef>{});
    case 69:
        return make(Kind<CMessageEscapeArea>{});
    case 70:
        return make(Kind<CMessageDisplayTextRefSend>{});
    case 71:
        return make(Kind<CMessageSetCurrentActionId>{});
    case 72:
        return make(Kind<CMessageMoveGlobal>{});
    case 73:
        return make(Kind<CMessageFadeColor>{});
    case 74:
        return make(Kind<CMessageStartTextScreen>{});
    case 75:
        return make(Kind<CMessageSpawnPtActivate>{});
    case 76:
        return make(Kind<CMessageSpawnPtSpawn>{});
    case 77:
        return make(Kind<CMessageStaticStart>{});
    case 78:
        return make(Kind<CMessageStoreAddItem>{});
    case 79:
        return make(Kind<CMessageStoreRemoveItem>{});
    case 80:
        return make(Kind<CMessageFamiliarAdd>{});
    case 81:
        return make(Kind<CMessageFamiliarRemoveResRef>{});
    case 82:
        return make(Kind<CMessageStopEscapeArea>{});
    case 83:
        return make(Kind<CMessageAddVVCInternal>{});
    case 84:
        return make(Kind<CMessageRemoveVVCInternal>{});
    case 85:
        return make(Kind<CMessageSetTimeStop>{});
    case 86:
        return make(Kind<CMessageStartVEF>{});
    case 87:
        return make(Kind<CMessageDreamScriptResRef>{});
    case 88:
        return make(Kind<CMessageUseItemCharges>{});
    case 89:
        return make(Kind<CMessageScreenShake>{});
    case 90:
        return make(Kind<CMessageSaveGame>{});
    case 91:
        return make(Kind<CMessageSetInDialog>{});
    case 92:
        return make(Kind<CMessageCheckForForcedDialogEnd>{});
    case 93:
        return make(Kind<CMessageNonControlledDialogStart>{});
    case 94:
        return make(Kind<CMessageNonControlledDialogReturn>{});
    case 95:
        return make(Kind<CMessageUpdateMachineState>{});
    case 96:
        return make(Kind<CMessageStoreRelease>{});
    case 97:
        return make(Kind<CMessageStartCombatMusic>{});
    case 98:
        return make(Kind<CMessageSetInStore>{});
    case 99:
        return make(Kind<CMessageReplaceItem>{});
    case 100:
        return make(Kind<CMessageClearDialogOnMachine>{});
    case 101:
        return make(Kind<CMessageSetVariableAll>{});
    case 102:
        return make(Kind<CMessageFireSpell>{});
    case 103:
        return make(Kind<CMessageSetDialogPausing>{});
    case 104:
        return make(Kind<CMessageSetBanterBlockTime>{});
    case 105:
        return make(Kind<CMessageSetBanterBlockFlag>{});
    case 106:
        return make(Kind<CMessageSetStateOverrideTime>{});
    case 107:
        return make(Kind<CMessageSetStateOverrideFlag>{});
    case 108:
        return make(Kind<CMessageSetActiveImprisonment>{});
    case 109:
        return make(Kind<CMessageSetRestEncounterProbability>{});
    case 110:
        return make(Kind<CMessageAddClairvoyance>{});
    case 111:
        return make(Kind<CMessageExploreArea>{});
    case 112:
        return make(Kind<CMessageSetSound>{});
    case 113:
        return make(Kind<CMessageFakeExpireCheck>{});
    // Holds its immunity list by value, so the size of the message follows the size of
    // CImmunitiesWeapon. If that type grows past what a CMessageStorage holds,
    // CreateMessageOfSubtypeIn moves the message to the heap by itself and callers need no change.
    case 114:
        return make(Kind<CMessageWeaponImmumityUpdate>{});
    case 115:
        return make(Kind<CMessageSetCurrentArea>{});
    case 116:
        return make(Kind<CMessageStoreDemand>{});
    case 117:
        return make(Kind<CMessageSetPortraitSmall>{});
    case 118:
        return make(Kind<CMessageSetPortraitLarge>{});
    case 119:
        return make(Kind<CMessageCleanAir>{});
    case 120:
        return make(Kind<CMessageUpdateStoredPartyLocations>{});
    case 121:
        return make(Kind<CMessageAllowDialogInterrupt>{});
    case 122:
        return make(Kind<CMessageUpdateScript>{});
    case 123:
        return make(Kind<CMessageCutSceneLite>{});
    case 124:
        return make(Kind<CMessageStaticSequence>{});
    case 125:
        return make(Kind<CMessageStaticPalette>{});
    case 126:
        return make(Kind<CMessageMakeGlobal>{});
    case 127:
        return make(Kind<CMessageForcePosition>{});
    // Like 114, this one carries a whole list by value, and its place in storage or on the heap
    // follows from the size of CImmunitiesAIType.
    case 128:
        return make(Kind<CMessageUpdateImmunities>{});
    case 129:
        return make(Kind<CMessageSetAreaScript>{});
    case 130:
        return make(Kind<CMessageTransformItem>{});
    case 131:
        return make(Kind<CMessageStoreReplaceItem>{});
    case 132:
        return make(Kind<CMessageForceRandomEncounter>{});
    case 133:
        return make(Kind<CMessageSetMusic>{});
    case 134:
        return make(Kind<CMessageChangeStoreMarkup>{});
    case 135:
        return make(Kind<CMessageDisplayTextRefPoint>{});
    case 136:
        return make(Kind<CMessageSetWorldmap>{});
    case 137:
        return make(Kind<CMessageResetMorale>{});
    case 138:
        return make(Kind<CMessageSetFamiliarSummoner>{});
    case 139:
        return make(Kind<CMessageSetCampaign>{});
    case 140:
        return make(Kind<CMessageSetWorldmapAreaFlag>{});
    case 141:
        return make(Kind<CMessageDisableAI>{});
    case 142:
        return make(Kind<CMessageSetAreaFlag>{});
    case 143:
        return make(Kind<CMessageTakeCreatureItems>{});
    case 144:
        return make(Kind<CMessageStartSong>{});
    // The last kind. Its number is kMessageSubtypeCount - 1, that is 146 - 1 = 145, which is also
    // the last index the two tables accept.
    case 145:
        return make(Kind<CMessageHeartbeat>{});
    // Negative numbers and 146 upwards end here. The callable is not run, so nothing is allocated
    // and a storage stays untouched. A subtype taken from a frame can be such a number, so the
    // result must be checked for null before Unmarshal is called on it.
    default:
        return nullptr;
    }
}

} // namespace

CMessage* CreateMessageOfSubtype(int subtype)
{
    // The lambda is instantiated once for each class in the switch, and decltype(kind)::Type
    // recovers the class from the tag. Null comes only from an unknown subtype: a failed plain new
    // throws instead of returning null.
    return MakeMessageOfSubtype(subtype, [](auto kind) -> CMessage* { return new typename decltype(kind)::Type; });
}

CMessage* CreateMessageOfSubtypeIn(int subtype, CMessageStorage& storage)
{
    // The storage is captured by reference, so the message lives in the caller's object and must
    // be released before that object goes out of scope or is used for another message. Building a
    // second one over the first would skip the first one's destructor.
    return MakeMessageOfSubtype(subtype, [&storage](auto kind) -> CMessage* {
        using Type = typename decltype(kind)::Type;
        // Decided at compile time for each class, so the branch not taken is dropped and an
        // oversized class never gets a placement new. A class of 256 bytes fits exactly; one of
        // 264 goes to the heap. Alignment is tested as well, because a class aligned more strictly
        // than std::max_align_t could not start at storage.bytes even if it were small.
        if constexpr (sizeof(Type) <= sizeof storage.bytes && alignof(Type) <= alignof(CMessageStorage))
            return new (storage.bytes) Type;
        else
            return new Type;
    });
}

// Undoes CreateMessageOfSubtypeIn for either origin, with no flag kept in the message. The storage
// can take a new message afterwards. A null message is allowed: it does not equal the buffer's
// address, and deleting null does nothing.
void ReleaseMessage(CMessage* message, CMessageStorage& storage)
{
    // The test relies on CMessage lying at the very start of each message class. With another base
    // ahead of it, the pointer would not equal storage.bytes and memory inside the storage would
    // be passed to delete. In the first branch only the destructor runs, since the bytes belong to
    // the caller; it is virtual, so the derived class's members are cleaned up too.
    if (static_cast<void*>(message) == static_cast<void*>(storage.bytes))
        message->~CMessage();
    else
        delete message;
}

bool MessageSubtypeHasReference(int subtype)
{
    // 1 where the class's payload starts with an object reference.
    static const uint8_t kHasReference[kMessageSubtypeCount] = {
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1,
    0, 1,
    };
    // The range is tested before the table is read, so a negative or too large number gives false
    // and not a read outside the array. With 24 entries to a row, subtype 31 is the eighth entry
    // of the second row, 31 - 24 = 7 counted from 0, and holds 0, so the answer is false; subtype
    // 36 in the same row holds 1 and gives true.
    return subtype >= 0 && subtype < kMessageSubtypeCount && kHasReference[subtype] != 0;
}

const char* MessageClassName(int subtype)
{
    // The class each subtype builds, in subtype order, for the lines that
    // name a refused frame.
    static const char* const kNames[kMessageSubtypeCount] = {
    "CMessageAddAction",
    "CMessageAddEffect",
    "CMessageAddItem",
    "CMessageAnimationChange",
    "CMessageChangeDirection",
    "CMessageClearActions",
    "CMessageClearDialogActions",
    "CMessageClearGroupSlot",
    "CMessageClearTriggers",
    "CMessageColorChange",
    "CMessageColorReset",
    "CMessageColorUpdate",
    "CMessageContainerAddItem",
    "CMessageContainerItems",
    "CMessageContainerStatus",
    "CMessageCutSceneModeStatus",
    "CMessageDisplayText",
    "CMessageDisplayTextRef",
    "CMessageDoorOpen",
    "CMessageDoorStatus",
    "CMessageDropPath",
    "CMessageEnterDialog",
    "CMessageEnterDialogMode",
    "CMessageEnterStoreMode",
    "CMessageExitDialogMode",
    "CMessageExitStoreMode",
    "CMessageFireProjectile",
    "CMessageInsertAction",
    "CMessageInsertResponse",
    "CMessageLeaveParty",
    "CMessageLoadDialog",
    "CMessagePartyGold",
    "CMessagePlaySound",
    "CMessagePlaySoundRef",
    "CMessageRemoveItem",
    "CMessageRemoveReplies",
    "CMessageReputationChange",
    "CMessageSetActive",
    "CMessageSetAISpeed",
    "CMessageSetCommandPause",
    "CMessageSetDialogWait",
    "CMessageSetDirection",
    "CMessageSetDrawPoly",
    "CMessageSetForceActionPick",
    "CMessageSetHappiness",
    "CMessageSetInCutScene",
    "CMessageSetLastAttacker",
    "CMessageSetLastObject",
    "CMessageSetNumTimesTalkedTo",
    "CMessageSetPath",
    "CMessageSetSequence",
    "CMessageSetTarget",
    "CMessageSetTrigger",
    "CMessageSetVariable",
    "CMessageSpriteDeath",
    "CMessageSpriteEquipment",
    "CMessageSpritePetrify",
    "CMessageSpriteUpdate",
    "CMessageStartFollow",
    "CMessageStartScroll",
    "CMessageStopActions",
    "CMessageStopFollow",
    "CMessageTriggerStatus",
    "CMessageUnlock",
    "CMessageUpdateReaction",
    "CMessageVerbalConstant",
    "CMessageVisibilityMapMove",
    "CMessageVisualEffect",
    "CMessageSetDialogResRef",
    "CMessageEscapeArea",
    "CMessageDisplayTextRefSend",
    "CMessageSetCurrentActionId",
    "CMessageMoveGlobal",
    "CMessageFadeColor",
    "CMessageStartTextScreen",
    "CMessageSpawnPtActivate",
    "CMessageSpawnPtSpawn",
    "CMessageStaticStart",
    "CMessageStoreAddItem",
    "CMessageStoreRemoveItem",
    "CMessageFamiliarAdd",
    "CMessageFamiliarRemoveResRef",
    "CMessageStopEscapeArea",
    "CMessageAddVVCInternal",
    "CMessageRemoveVVCInternal",
    "CMessageSetTimeStop",
    "CMessageStartVEF",
    "CMessageDreamScriptResRef",
    "CMessageUseItemCharges",
    "CMessageScreenShake",
    "CMessageSaveGame",
    "CMessageSetInDialog",
    "CMessageCheckForForcedDialogEnd",
    "CMessageNonControlledDialogStart",
    "CMessageNonControlledDialogReturn",
    "CMessageUpdateMachineState",
    "CMessageStoreRelease",
    "CMessageStartCombatMusic",
    "CMessageSetInStore",
    "CMessageReplaceItem",
    "CMessageClearDialogOnMachine",
    "CMessageSetVariableAll",
    "CMessageFireSpell",
    "CMessageSetDialogPausing",
    "CMessageSetBanterBlockTime",
    "CMessageSetBanterBlockFlag",
    "CMessageSetStateOverrideTime",
    "CMessageSetStateOverrideFlag",
    "CMessageSetActiveImprisonment",
    "CMessageSetRestEncounterProbability",
    "CMessageAddClairvoyance",
    "CMessageExploreArea",
    "CMessageSetSound",
    "CMessageFakeExpireCheck",
    "CMessageWeaponImmumityUpdate",
    "CMessageSetCurrentArea",
    "CMessageStoreDemand",
    "CMessageSetPortraitSmall",
    "CMessageSetPortraitLarge",
    "CMessageCleanAir",
    "CMessageUpdateStoredPartyLocations",
    "CMessageAllowDialogInterrupt",
    "CMessageUpdateScript",
    "CMessageCutSceneLite",
    "CMessageStaticSequence",
    "CMessageStaticPalette",
    "CMessageMakeGlobal",
    "CMessageForcePosition",
    "CMessageUpdateImmunities",
    "CMessageSetAreaScript",
    "CMessageTransformItem",
    "CMessageStoreReplaceItem",
    "CMessageForceRandomEncounter",
    "CMessageSetMusic",
    "CMessageChangeStoreMarkup",
    "CMessageDisplayTextRefPoint",
    "CMessageSetWorldmap",
    "CMessageResetMorale",
    "CMessageSetFamiliarSummoner",
    "CMessageSetCampaign",
    "CMessageSetWorldmapAreaFlag",
    "CMessageDisableAI",
    "CMessageSetAreaFlag",
    "CMessageTakeCreatureItems",
    "CMessageStartSong",
    "CMessageHeartbeat",
    };
    // Out of range yields a fixed text and not null, so the result can go straight into a %s. The
    // names are static and must not be freed. They are matched to the switch by position alone: a
    // name left out would shift all the later ones by one and make the report blame the wrong
    // class.
    return subtype >= 0 && subtype < kMessageSubtypeCount ? kNames[subtype] : "an unknown message";
}

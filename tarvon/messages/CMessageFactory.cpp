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

CMessage* CreateMessageOfSubtype(int subtype)
{
    switch (subtype) {
    case 0:
        return new CMessageAddAction;
    case 1:
        return new CMessageAddEffect;
    case 2:
        return new CMessageAddItem;
    case 3:
        return new CMessageAnimationChange;
    case 4:
        return new CMessageChangeDirection;
    case 5:
        return new CMessageClearActions;
    case 6:
        return new CMessageClearDialogActions;
    case 7:
        return new CMessageClearGroupSlot;
    case 8:
        return new CMessageClearTriggers;
    case 9:
        return new CMessageColorChange;
    case 10:
        return new CMessageColorReset;
    case 11:
        return new CMessageColorUpdate;
    case 12:
        return new CMessageContainerAddItem;
    case 13:
        return new CMessageContainerItems;
    case 14:
        return new CMessageContainerStatus;
    case 15:
        return new CMessageCutSceneModeStatus;
    case 16:
        return new CMessageDisplayText;
    case 17:
        return new CMessageDisplayTextRef;
    case 18:
        return new CMessageDoorOpen;
    case 19:
        return new CMessageDoorStatus;
    case 20:
        return new CMessageDropPath;
    case 21:
        return new CMessageEnterDialog;
    case 22:
        return new CMessageEnterDialogMode;
    case 23:
        return new CMessageEnterStoreMode;
    case 24:
        return new CMessageExitDialogMode;
    case 25:
        return new CMessageExitStoreMode;
    case 26:
        return new CMessageFireProjectile;
    case 27:
        return new CMessageInsertAction;
    case 28:
        return new CMessageInsertResponse;
    case 29:
        return new CMessageLeaveParty;
    case 30:
        return new CMessageLoadDialog;
    case 31:
        return new CMessagePartyGold;
    case 32:
        return new CMessagePlaySound;
    case 33:
        return new CMessagePlaySoundRef;
    case 34:
        return new CMessageRemoveItem;
    case 35:
        return new CMessageRemoveReplies;
    case 36:
        return new CMessageReputationChange;
    case 37:
        return new CMessageSetActive;
    case 38:
        return new CMessageSetAISpeed;
    case 39:
        return new CMessageSetCommandPause;
    case 40:
        return new CMessageSetDialogWait;
    case 41:
        return new CMessageSetDirection;
    case 42:
        return new CMessageSetDrawPoly;
    case 43:
        return new CMessageSetForceActionPick;
    case 44:
        return new CMessageSetHappiness;
    case 45:
        return new CMessageSetInCutScene;
    case 46:
        return new CMessageSetLastAttacker;
    case 47:
        return new CMessageSetLastObject;
    case 48:
        return new CMessageSetNumTimesTalkedTo;
    case 49:
        return new CMessageSetPath;
    case 50:
        return new CMessageSetSequence;
    case 51:
        return new CMessageSetTarget;
    case 52:
        return new CMessageSetTrigger;
    case 53:
        return new CMessageSetVariable;
    case 54:
        return new CMessageSpriteDeath;
    case 55:
        return new CMessageSpriteEquipment;
    case 56:
        return new CMessageSpritePetrify;
    case 57:
        return new CMessageSpriteUpdate;
    case 58:
        return new CMessageStartFollow;
    case 59:
        return new CMessageStartScroll;
    case 60:
        return new CMessageStopActions;
    case 61:
        return new CMessageStopFollow;
    case 62:
        return new CMessageTriggerStatus;
    case 63:
        return new CMessageUnlock;
    case 64:
        return new CMessageUpdateReaction;
    case 65:
        return new CMessageVerbalConstant;
    case 66:
        return new CMessageVisibilityMapMove;
    case 67:
        return new CMessageVisualEffect;
    case 68:
        return new CMessageSetDialogResRef;
    case 69:
        return new CMessageEscapeArea;
    case 70:
        return new CMessageDisplayTextRefSend;
    case 71:
        return new CMessageSetCurrentActionId;
    case 72:
        return new CMessageMoveGlobal;
    case 73:
        return new CMessageFadeColor;
    case 74:
        return new CMessageStartTextScreen;
    case 75:
        return new CMessageSpawnPtActivate;
    case 76:
        return new CMessageSpawnPtSpawn;
    case 77:
        return new CMessageStaticStart;
    case 78:
        return new CMessageStoreAddItem;
    case 79:
        return new CMessageStoreRemoveItem;
    case 80:
        return new CMessageFamiliarAdd;
    case 81:
        return new CMessageFamiliarRemoveResRef;
    case 82:
        return new CMessageStopEscapeArea;
    case 83:
        return new CMessageAddVVCInternal;
    case 84:
        return new CMessageRemoveVVCInternal;
    case 85:
        return new CMessageSetTimeStop;
    case 86:
        return new CMessageStartVEF;
    case 87:
        return new CMessageDreamScriptResRef;
    case 88:
        return new CMessageUseItemCharges;
    case 89:
        return new CMessageScreenShake;
    case 90:
        return new CMessageSaveGame;
    case 91:
        return new CMessageSetInDialog;
    case 92:
        return new CMessageCheckForForcedDialogEnd;
    case 93:
        return new CMessageNonControlledDialogStart;
    case 94:
        return new CMessageNonControlledDialogReturn;
    case 95:
        return new CMessageUpdateMachineState;
    case 96:
        return new CMessageStoreRelease;
    case 97:
        return new CMessageStartCombatMusic;
    case 98:
        return new CMessageSetInStore;
    case 99:
        return new CMessageReplaceItem;
    case 100:
        return new CMessageClearDialogOnMachine;
    case 101:
        return new CMessageSetVariableAll;
    case 102:
        return new CMessageFireSpell;
    case 103:
        return new CMessageSetDialogPausing;
    case 104:
        return new CMessageSetBanterBlockTime;
    case 105:
        return new CMessageSetBanterBlockFlag;
    case 106:
        return new CMessageSetStateOverrideTime;
    case 107:
        return new CMessageSetStateOverrideFlag;
    case 108:
        return new CMessageSetActiveImprisonment;
    case 109:
        return new CMessageSetRestEncounterProbability;
    case 110:
        return new CMessageAddClairvoyance;
    case 111:
        return new CMessageExploreArea;
    case 112:
        return new CMessageSetSound;
    case 113:
        return new CMessageFakeExpireCheck;
    case 114:
        return new CMessageWeaponImmumityUpdate;
    case 115:
        return new CMessageSetCurrentArea;
    case 116:
        return new CMessageStoreDemand;
    case 117:
        return new CMessageSetPortraitSmall;
    case 118:
        return new CMessageSetPortraitLarge;
    case 119:
        return new CMessageCleanAir;
    case 120:
        return new CMessageUpdateStoredPartyLocations;
    case 121:
        return new CMessageAllowDialogInterrupt;
    case 122:
        return new CMessageUpdateScript;
    case 123:
        return new CMessageCutSceneLite;
    case 124:
        return new CMessageStaticSequence;
    case 125:
        return new CMessageStaticPalette;
    case 126:
        return new CMessageMakeGlobal;
    case 127:
        return new CMessageForcePosition;
    case 128:
        return new CMessageUpdateImmunities;
    case 129:
        return new CMessageSetAreaScript;
    case 130:
        return new CMessageTransformItem;
    case 131:
        return new CMessageStoreReplaceItem;
    case 132:
        return new CMessageForceRandomEncounter;
    case 133:
        return new CMessageSetMusic;
    case 134:
        return new CMessageChangeStoreMarkup;
    case 135:
        return new CMessageDisplayTextRefPoint;
    case 136:
        return new CMessageSetWorldmap;
    case 137:
        return new CMessageResetMorale;
    case 138:
        return new CMessageSetFamiliarSummoner;
    case 139:
        return new CMessageSetCampaign;
    case 140:
        return new CMessageSetWorldmapAreaFlag;
    case 141:
        return new CMessageDisableAI;
    case 142:
        return new CMessageSetAreaFlag;
    case 143:
        return new CMessageTakeCreatureItems;
    case 144:
        return new CMessageStartSong;
    case 145:
        return new CMessageHeartbeat;
    default:
        return nullptr;
    }
}

bool MessageSubtypeHasReference(int subtype)
{
    // 1 where the class's payload starts with an object reference.
    static const uint8_t kHasReference[kMessageSubtypeCount] = {
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1,
    0, 1,
    };
    return subtype >= 0 && subtype < kMessageSubtypeCount && kHasReference[subtype] != 0;
}

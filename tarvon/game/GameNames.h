#pragma once
// The fixed names the game state compares with or uses as keys: script
// variables, the trigger identifier list, the text tokens through which
// texts name the protagonist, the speaker, the party, the time of day and
// the subject of a feedback line, and the default portraits. Made once at
// program start, before any game object, so no caller builds a key text.

#include "pellix/base/CString.h"

namespace GameNames {

// Identifier list of the objects triggers may name.
extern const CString SVTRIOBJ;
// GLOBAL variables: the chapter, the last dream shown, and the chapter of
// the arena add-on campaign.
extern const CString CHAPTER;
extern const CString DREAM;
extern const CString KARSDELL;

// Portraits of a creature without a usable picture and of empty party
// slots (the small one in engine mode 2).
extern const CString NOPORTLS;
extern const CString NOPORTSM;

} // namespace GameNames

// Keys of the string table's token map.
namespace GameTokens {

extern const CString CHARNAME;
// The protagonist's race, class and gendered words.
extern const CString PRO_SIRMAAM;
extern const CString PRO_GIRLBOY;
extern const CString PRO_BROTHERSISTER;
extern const CString PRO_LADYLORD;
extern const CString PRO_MALEFEMALE;
extern const CString PRO_HESHE;
extern const CString PRO_HISHER;
extern const CString PRO_RACE;
extern const CString PRO_HIMHER;
extern const CString PRO_MANWOMAN;
extern const CString PRO_SONDAUGHTER;
extern const CString PRO_CLASS;
extern const CString PRO_MASTERMISTRESS;
// The speaking creature: its name, race, class and gendered words (no
// master-or-mistress word).
extern const CString GABBER;
extern const CString SIRMAAM;
extern const CString GIRLBOY;
extern const CString BROTHERSISTER;
extern const CString LADYLORD;
extern const CString MALEFEMALE;
extern const CString HESHE;
extern const CString HISHER;
extern const CString RACE;
extern const CString HIMHER;
extern const CString MANWOMAN;
extern const CString SONDAUGHTER;
extern const CString CLASS;
// The time of day in two and in four words.
extern const CString DAYNIGHT;
extern const CString DAYNIGHTALL;
// The names of the creatures in character slots 0 to 5.
extern const CString PLAYER[6];
extern const CString FAMILIAR_SUMMONER;
// What a feedback line names.
extern const CString CREATURE;
extern const CString RESOURCE;
extern const CString ITEM;

} // namespace GameTokens

/*
 * Turns a resource type number into a newly allocated object of the class for it. The two maps
 * list no number in common and differ in what an unlisted number yields: a base object from one,
 * null from the other.
 */
#include "pellix/res/EngineResClasses.h"

#include "pellix/res/CResBinary.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResCell.h"
#include "pellix/res/CResFont.h"
#include "pellix/res/CResINI.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPLT.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/CResPng.h"
#include "pellix/res/CResText.h"
#include "pellix/res/CResTileSet.h"
#include "pellix/res/CResWave.h"

// A number listed only in the other map still succeeds here: 1007 gives a plain CRes, not a
// CResText. Code that consults both maps must therefore ask this one last.
CRes* PellixCreateEngineRes(int nType)
{
    switch (nType) {
    case 1:
        return new CResBitmap;
    case 4:
        return new CResWave;
    case 5:
        return new CResBinary;
    case 6:
        return new CResPLT;
    case 1000:
        return new CResCell;
    case 1003:
        return new CResTileSet;
    case 1004:
        return new CResMosaic;
    case 1028:
        return new CResPVR;
    case 1029:
        return new CResText;
    case 1034:
        return new CResFont;
    case 1035:
        return new CResPng;
    default:
        return new CRes;
    }
}

CRes* PellixCreateSharedClassRes(int nType)
{
    switch (nType) {
    case 1007:
    case 1008:
    case 1012:
    case 1017:
    case 1026:
    case 1027:
    case 1032:
    case 1033:
        return new CResText;
    case 1019:
    case 1020:
    case 1021:
        return new CResBinary;
    case 2050:
        return new CResINI;
    default:
        return nullptr;
    }
}

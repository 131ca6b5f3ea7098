#pragma once
// The resource objects of the engine's own classes, by type number. The
// application's resource-creation hook calls these.

class CRes;

// The engine application's map: 1 bitmap, 4 sound, 5 binary, 6 PLT, 1000
// cell animation, 1003 tile set, 1004 mosaic, 1028 texture page, 1029 text,
// 1034 font, 1035 PNG; a plain CRes for any other number. Never null.
CRes* PellixCreateEngineRes(int nType);

// The engine classes that the game application makes for its own numbers:
// text (1007, 1008, 1012, 1017, 1026, 1027, 1032, 1033), binary (1019-1021)
// and INI (2050). Null for any other number.
CRes* PellixCreateSharedClassRes(int nType);

#pragma once
// Connects the application's CSteam to the layers that call it: the
// resource manager's Workshop hooks (sync before the content archives are
// mounted) and the application's per-frame callback pump. nullptr removes
// the connection.

class CSteam;

void SteamInstallAppServices(CSteam* steam);

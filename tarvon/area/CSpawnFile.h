#pragma once
// The spawn lists an area reads from its spawn INI: periodic lists, the
// list run when the party enters and the one run when it leaves. The area
// owns it from its load until it is destroyed. The lists themselves come
// with the spawn INI reader; until then an area holds none.

class CSpawnFile {
public:
    virtual ~CSpawnFile() = default;
};

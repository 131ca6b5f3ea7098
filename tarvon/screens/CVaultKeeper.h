#pragma once
// The transit screen: registered first, it loads the pointer's images when
// the screens start and, whenever it becomes active, hands over to the
// start screen at once (in the start screen's state 3).

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

class CVaultKeeper : public CTarvonEngine {
public:
    void OnInit() override;
    void OnActivate() override;

    // The string-table token names the connection screen and the creature
    // records set their texts under, alive for the whole run.
    static const CString kTokenServerVersion;
    static const CString kTokenClientVersion;
    static const CString kTokenSpellLevel;
    static const CString kTokenWeaponName;
};

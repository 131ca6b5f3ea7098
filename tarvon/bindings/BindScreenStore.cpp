// The store screen (storeScreen) and the mage spell book (mageScreen):
// registered as classes; their rows come with their screens.

#include "tarvon/bindings/BindRegistry.h"

constinit const BindClassTable kBindScreenStore = {"CScreenStore", "CTarvonEngine", {}};
constinit const BindClassTable kBindScreenWizSpell = {"CScreenWizSpell", "CTarvonEngine", {}};

#include "tarvon/script/CAIObjectType.h"

const CAIObjectType CAIObjectType::AnyObject;

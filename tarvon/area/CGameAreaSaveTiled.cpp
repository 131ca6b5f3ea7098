/*
 * Turns a tiled object into its file record and two vertex lists and hands these to the file
 * builder, skipping objects of other types.
 */
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CAreaFileBuilder.h"
#include "tarvon/area/CGameTiledObject.h"

void CGameArea::SaveTiledObject(CGameObject& object, CAreaFileBuilder& builder)
{
    if (object.GetObjectType() != CGameTiledObject::kTypeTiled)
        return;
    CAreaFileTiledObject record;
    std::vector<CAreaFileVertex> first, second;
    static_cast<CGameTiledObject&>(object).Marshal(record, first, second);
    builder.AddTiledObject(record, first, second);
}

// Which dream a rest may show: the dreams are numbered by chapter, and a
// chapter has one when its dream text table exists.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/base/CString.h"
#include "pellix/resman/ResTable.h"

namespace {

constexpr int kTableType = 1012;

} // namespace

int32_t CScreenChapter::GetNextDream(int32_t current, int32_t chapter)
{
    for (int32_t n = current + 1; n <= chapter; ++n) {
        CString name;
        name.Format("DRMTXT%d", n);
        if (dimmGetResByName(name.GetString(), kTableType, 0) != nullptr)
            return n;
    }
    return -1;
}

#pragma once
// One term of a creature's rating: a statistic's name, its value and the
// value weighted by the stat-weight table.

#include "pellix/base/CString.h"

#include <vector>

struct CStatScore {
    CString m_name;
    float m_value;
    float m_weighted;
};
using CStatScoreList = std::vector<CStatScore>;

#pragma once
// The rule-table kit under the name of the class its tests cover.

#include "tarvon/rules/CRuleTables.h"
#include "tests/support/RuleTableKit.h"

class CRuleTablesTest : public RuleTableTest {};

#pragma once
// The remote "RateGame" rule: "mode/starts/days", deciding when the rating prompt may show.
#include <string>

namespace game {

// Whether `rule` lets the prompt show after `starts` game starts and `days` days played. Mode -1
// never shows, 0 needs both counts, 1 the starts, 2 the days, any other mode shows at once; an
// empty rule or one of fewer than three fields never shows. A field that is not a whole number
// counts as 0 and is logged as "BUG <position> <text>".
bool rating_rule_allows(const std::string& rule, int starts, int days);

}  // namespace game

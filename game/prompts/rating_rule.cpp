#include "game/prompts/rating_rule.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace game {

namespace {

// A decimal whole number with an optional sign and surrounding blanks; nothing else.
bool parse_field(std::string_view text, int& value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Only the first three fields are used: a few more are read to know there are more, and a rule
// of thousands of slashes cannot flood the log.
constexpr size_t kFieldsRead = 8;

std::vector<int> read_fields(const std::string& rule) {
    std::vector<int> fields;
    size_t begin = 0;
    while (fields.size() < kFieldsRead) {
        const size_t slash = rule.find('/', begin);
        const std::string_view text = std::string_view(rule).substr(begin, slash == std::string::npos ? slash : slash - begin);
        int value = 0;
        if (!parse_field(text, value)) {
            // The remote value is outside input: the log shows it cut short and quoted.
            eng::log_warning("BUG " + std::to_string(fields.size()) + " " + eng::quoted(std::string(text), 40));
            value = 0;
        }
        fields.push_back(value);
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return fields;
}

}  // namespace

bool rating_rule_allows(const std::string& rule, int starts, int days) {
    if (rule.empty()) return false;
    const std::vector<int> f = read_fields(rule);
    if (f[0] == -1 || f.size() < 3) return false;
    switch (f[0]) {
    case 0: return starts >= f[1] && days >= f[2];
    case 1: return starts >= f[1];
    case 2: return days >= f[2];
    default: return true;
    }
}

}  // namespace game

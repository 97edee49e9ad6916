/*
 * Keeps the section writers in one function-local static, built on first use, so registering works
 * during static initialization.
 */
#include "engine/data/dump_sections.h"

namespace eng {

namespace {
std::vector<DumpSection>& sections() {
    static std::vector<DumpSection> s;
    return s;
}
}  // namespace

void add_dump_section(DumpSection section) { sections().push_back(std::move(section)); }

const std::vector<DumpSection>& dump_sections() { return sections(); }

}  // namespace eng

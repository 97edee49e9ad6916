// The store page address: only an https address from the build's settings is ever opened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/store_page.h"

namespace {

// Each case hands a whole build document to store_page_address, and a refused address comes back
// as an empty string, not as an error. The refused ones have another scheme, nothing after the
// prefix, a space or a newline inside, a value that is no string, or an array as the root.
TEST(StorePage, OnlyAnHttpsAddressFromTheBuildIsTaken) {
    struct Case {
        const char* build;
        const char* address;
    };
    for (const Case& c : {
             Case{R"({"scenes": [], "storePage": "https://example.org/rubble"})", "https://example.org/rubble"},
             Case{R"({"scenes": []})", ""},
             Case{R"({"storePage": "http://example.org/rubble"})", ""},
             Case{R"({"storePage": "javascript:history.back"})", ""},
             Case{R"({"storePage": "file:///etc/passwd"})", ""},
             Case{R"({"storePage": "https://"})", ""},
             Case{R"({"storePage": "https://example.org/a b"})", ""},
             Case{R"({"storePage": "https://example.org/\n--flag"})", ""},
             Case{R"({"storePage": 5})", ""},
             Case{R"(["https://example.org"])", ""},
         }) {
        // The raw string leaves the backslash and the n of the newline case as they are; the JSON
        // parser turns them into a real newline before the address is checked.
        EXPECT_EQ(game::store_page_address(nlohmann::json::parse(c.build)), c.address) << c.build;
    }
}

// Every page of the build passes the same check, under its own key only.
TEST(StorePage, OtherPagesOfTheBuildAreTakenByTheirKey) {
    const auto build = nlohmann::json::parse(
        R"({"storePage": "https://example.org/store", "privacyPolicy": "https://example.org/privacy",
            "partnerDataPage": "http://example.org/partners"})");
    EXPECT_EQ(game::build_page_address(build, "privacyPolicy"), "https://example.org/privacy");
    EXPECT_EQ(game::build_page_address(build, "partnerDataPage"), "") << "not https";
    // This build has no such key, and a missing key reads the same as a refused address.
    EXPECT_EQ(game::build_page_address(build, "scenes"), "");
    EXPECT_EQ(game::build_page_address(build, "storePage"), game::store_page_address(build));
}

}  // namespace

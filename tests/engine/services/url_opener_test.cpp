// Opening web pages: only https addresses made of URL characters, handed over as one argument.
#include "engine/services/url_opener.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/log_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// One row of a table: an address and the outcome expected for it.
struct UrlCase {
    const char* url;
    const char* refusal;  // part of the reason, nullptr when the address is opened
};

TEST(UrlOpener, OnlyHttpsAddressesOfUrlCharactersAreOpened) {
    const UrlCase cases[] = {
        {"https://example.org", nullptr},
        {"https://example.org/a/b?q=1&r=%C3%A9#top", nullptr},
        {"HTTPS://example.org/", nullptr},
        // A semicolon is a URL character; as one argument with no shell it is only text.
        {"https://x;rm", nullptr},
        {"http://example.org", "only https"},
        {"file:///etc/passwd", "only https"},
        {"javascript:alert(1)", "only https"},
        {"https:example.org", "only https"},
        {"example.org", "only https"},
        {"", "only https"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://x; rm -rf ~", "space"},
        {"https://x\n--help", "control character"},
        {"https://x\trm", "control character"},
        {"https://x\"y", "no address has"},
        {"https://x`id`", "no address has"},
        {"https://x|y", "no address has"},
        {"https://caf\xC3\xA9.org", "no address has"},
        {"https://x/%zz", "two hex digits"},
        {"https://x/%4", "two hex digits"},
    };
    // Each row gets its own opener and log, so an address or message left by an earlier row cannot
    // satisfy or spoil a later one.
    for (const UrlCase& c : cases) {
        eng::RecordingUrlOpener opener;
        test::LogRecorder log;
        const bool opened = opener.open(c.url);
        EXPECT_EQ(opened, c.refusal == nullptr) << c.url;
        if (c.refusal) {
            EXPECT_TRUE(opener.opened().empty()) << c.url;
            // open() returns only a bool, so the reason is asked of url_refusal directly. Matching
            // just a part of it leaves the wording free to change.
            EXPECT_NE(eng::url_refusal(c.url).find(c.refusal), std::string::npos)
                << c.url << ": " << eng::url_refusal(c.url);
            EXPECT_TRUE(log.contains("refused")) << c.url;
        } else {
            EXPECT_EQ(opener.opened(), std::vector<std::string>{c.url});
            EXPECT_TRUE(log.lines.empty()) << c.url;
        }
    }
}

// The store scheme is allowed beside https, not instead of it. The appstreamx row shows that the
// whole scheme must match and not just its beginning, while the AppStream row shows that case does
// not matter.
TEST(UrlOpener, TheBuildsStoreSchemeIsOpenedToo) {
    const UrlCase cases[] = {
        {"appstream:rubble.desktop", nullptr},
        {"AppStream://details/rubble", nullptr},
        {"https://example.org", nullptr},
        {"appstream:", "nothing after"},
        {"appstream:x y", "space"},
        {"appstream:x`id`", "no address has"},
        {"appstreamx:rubble", "only https:// and appstream:"},
        {"file:///etc/passwd", "only https:// and appstream:"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        eng::RecordingUrlOpener opener;
        opener.set_store_scheme("appstream");
        test::LogRecorder log;
        EXPECT_EQ(opener.open(c.url), c.refusal == nullptr);
        if (c.refusal) {
            // url_refusal is a free function that knows nothing of this opener, so the scheme has
            // to be passed again to get the same verdict.
            EXPECT_NE(eng::url_refusal(c.url, "appstream").find(c.refusal), std::string::npos);
        }
    }
}

TEST(UrlOpener, AStoreSchemeThatReachesFilesOrScriptsIsNotTaken) {
    // The first four are well-formed names that are refused for what they reach; the rest are
    // malformed: a leading digit, a space, a slash and nothing at all.
    for (const char* scheme : {"file", "JavaScript", "http", "data", "1store", "app store", "a/b", ""}) {
        SCOPED_TRACE(scheme);
        EXPECT_NE(eng::store_scheme_refusal(scheme), "");
        eng::RecordingUrlOpener opener;
        test::LogRecorder log;
        opener.set_store_scheme(scheme);
        // For the empty scheme the test makes no demand on the log, only that it has a refusal
        // reason and opens nothing.
        if (*scheme != '\0') {
            EXPECT_TRUE(log.contains("not used"));
        }
        // A refused scheme must leave the opener as strict as before, so an address that uses it
        // is still turned away.
        EXPECT_FALSE(opener.open(std::string(scheme) + ":/etc/passwd"));
    }
    EXPECT_EQ(eng::store_scheme_refusal("appstream"), "");
    // A hyphen is allowed inside a scheme name.
    EXPECT_EQ(eng::store_scheme_refusal("ms-windows-store"), "");
}

TEST(UrlOpener, ARefusalMessageShowsControlCharactersEscaped) {
    eng::RecordingUrlOpener opener;
    test::LogRecorder log;
    // The hex escape ends at the bracket, which is no hex digit, so the address holds a single ESC
    // byte followed by [2Jy.
    opener.open("https://x\x1b[2Jy");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].find('\x1b'), std::string::npos) << log.lines[0];
    // The log must hold the four printable characters \x1b in place of the raw byte, which a
    // terminal would obey.
    EXPECT_NE(log.lines[0].find("\\x1b[2Jy"), std::string::npos) << log.lines[0];
}

TEST(UrlOpener, AnOverlongAddressIsRefused) {
    eng::RecordingUrlOpener opener;
    test::LogRecorder log;
    // The address is 10 + 5000 = 5010 characters long, while the message about it must stay under
    // 400.
    EXPECT_FALSE(opener.open("https://x/" + std::string(5000, 'a')));
    EXPECT_TRUE(log.contains("longer than"));
    EXPECT_LT(log.lines.at(0).size(), 400u) << "the message does not repeat the whole address";
}

// The system opener runs the first xdg-open on PATH; one that writes down its arguments shows
// exactly what a browser would get.
TEST(UrlOpener, TheSystemOpenerPassesTheAddressAsItsOnlyArgument) {
    test::TempDir dir;
    const auto script = dir / "xdg-open";
    const auto out = dir / "args.txt";
    // The script writes its argument count and then each argument on a line of its own. The stream
    // is a temporary that closes at the end of the statement; a script still open for writing may
    // fail to start.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old_path ? old_path : "";
    // The folder goes in front of the old PATH so that this xdg-open is found before an installed
    // one.
    setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
    bool opened = false;
    {
        eng::SystemUrlOpener opener;
        opened = opener.open("https://x;rm");
        int status = 0;
        // Blocks until a child process has ended, so args.txt is read after the script has written
        // it. With no child to wait for it returns at once.
        waitpid(-1, &status, 0);
    }
    // PATH is put back before the ASSERT, which leaves the test on failure and would hand the
    // changed PATH to later tests.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(opened);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\nhttps://x;rm\n");
}

TEST(UrlOpener, AMissingSystemOpenerIsAMessageNotACrash) {
    test::TempDir dir;
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    // PATH names just the empty folder, so an xdg-open installed on the machine cannot be found.
    setenv("PATH", dir.path().string().c_str(), 1);
    test::LogRecorder log;
    // Starts as true so that the check below passes only if open() really returned false.
    bool opened = true;
    {
        eng::SystemUrlOpener opener;
        opened = opener.open("https://example.org");
    }
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.contains("xdg-open"));
}

}  // namespace

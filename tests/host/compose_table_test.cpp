/*
 * Checks which Compose file a locale's name leads to, and when the built-in short table takes that
 * file's place. The lookup is tried first on small made-up alias and directory texts, then on the
 * X11 files installed on the machine, if there are any. The last test sets the locale through the
 * environment, creates a ShortComposeTable and follows XCOMPOSEFILE while the object lives and
 * after it has gone.
 */
#include "host/sdl/compose_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/environment.h"

namespace kolumbra {
namespace {

// The shapes of the X library's files: comments, aliases that name a locale, and tables shared
// by several locales.
constexpr std::string_view localeAlias = R"(# A comment: pt_BR.UTF8: en_US.UTF-8
POSIX:			C
C.UTF-8:		en_US.UTF-8
de_DE.utf8:		de_DE.UTF-8
pt_BR.utf8:		pt_BR.UTF-8
sr_RS@latin:		sr_RS.UTF-8@latin
)";
// Here the file stands on the left and the locale on the right, so a lookup matches the second
// column and yields the first. With both texts, de_DE.utf8 becomes de_DE.UTF-8 by its alias, and
// that line gives en_US.UTF-8/Compose.
constexpr std::string_view composeDir = R"(#
iso8859-1/Compose:		C
en_US.UTF-8/Compose:		de_DE.UTF-8
en_US.UTF-8/Compose:		en_US.UTF-8
pt_BR.UTF-8/Compose:		pt_BR.UTF-8
sr_RS.UTF-8/Compose:		sr_RS.UTF-8@latin
# xx_XX.UTF-8/Compose:		xx_XX.UTF-8
)";

TEST(ComposeFileOfLocale, FollowsTheAliasesToTheTableTheLocaleNames) {
    struct Case {
        const char* locale;
        const char* file;
    };
    // The commented-out alias above pairs pt_BR.UTF8 with en_US.UTF-8, so getting the Brazilian
    // table for it also shows that comments are not followed. A locale without a table gives an
    // empty name.
    const Case cases[] = {
        {"en_US.UTF-8", "en_US.UTF-8/Compose"},  // named as it is
        {"de_DE.UTF-8", "en_US.UTF-8/Compose"},  // a table shared
        {"C.UTF-8", "en_US.UTF-8/Compose"},      // through an alias
        {"de_DE.utf8", "en_US.UTF-8/Compose"},   // as glibc names it
        {"pt_BR.UTF-8", "pt_BR.UTF-8/Compose"},  // a table of its own
        {"pt_BR.UTF8", "pt_BR.UTF-8/Compose"},   // its code set written otherwise
        {"sr_RS@latin", "sr_RS.UTF-8/Compose"},  // with a modifier
        {"POSIX", "iso8859-1/Compose"},          //
        {"C", "iso8859-1/Compose"},              //
        {"xx_XX.UTF-8", ""},                     // only in a comment
        {"", ""},                                //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composeFileOfLocale(c.locale, localeAlias, composeDir), c.file) << c.locale;
    }
}

// A file that cannot be opened reads as empty text, with no error of its own.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ComposeFileOfLocale, OnlyLocalesWithoutATableOfTheirOwnReadTheShortTablesSource) {
    const std::filesystem::path folder = "/usr/share/X11/locale";
    if (!std::filesystem::exists(folder / "compose.dir")) {
        GTEST_SKIP() << "no X11 locale files at " << folder << " (libx11-data)";
    }
    const std::string alias = fileText(folder / "locale.alias");
    const std::string dir = fileText(folder / "compose.dir");
    struct Case {
        const char* locale;
        bool readsTheSource;
    };
    const Case cases[] = {
        {"en_US.UTF-8", true},  {"C.UTF-8", true},      {"C.utf8", true},
        {"de_DE.UTF-8", true},  {"en_GB.utf8", true},   {"pt_BR.UTF-8", false},
        {"pt_BR.utf8", false},  {"fi_FI.UTF-8", false}, {"cs_CZ.UTF-8", false},
        {"el_GR.UTF-8", false}, {"sr_RS.UTF-8", false}, {"C", false},
        {"POSIX", false},
    };
    for (const Case& c : cases) {
        // Only equality with composeTableFile counts: a false row passes with any other file, or
        // with none.
        EXPECT_EQ(composeFileOfLocale(c.locale, alias, dir) == composeTableFile, c.readsTheSource)
            << c.locale << " reads " << composeFileOfLocale(c.locale, alias, dir);
    }
}

TEST(ShortComposeTable, StandsInOnlyWhereTheLocaleReadsItsSourceAndNoTableIsChosen) {
    // These four are held fixed so that the settings of whoever runs the test cannot decide the
    // outcome. LC_ALL, set for each case below, outranks LC_CTYPE and LANG.
    const testing::EnvironmentVariable home("HOME", "/nonexistent");  // no ~/.XCompose
    const testing::EnvironmentVariable folder("XLOCALEDIR", nullptr);
    const testing::EnvironmentVariable type("LC_CTYPE", nullptr);
    const testing::EnvironmentVariable lang("LANG", nullptr);
    struct Case {
        const char* locale;
        const char* chosen;  // XCOMPOSEFILE
        bool standsIn;
    };
    const Case cases[] = {
        {"C.UTF-8", nullptr, true},
        {"C", nullptr, false},        // ISO 8859-1's table
        {"POSIX", nullptr, false},    //
        {"C.UTF-8", "/mine", false},  // the user's
    };
    for (const Case& c : cases) {
        const testing::EnvironmentVariable all("LC_ALL", c.locale);
        const testing::EnvironmentVariable chosen("XCOMPOSEFILE", c.chosen);
        {
            // The inner block ends this object's life before XCOMPOSEFILE is read again below.
            const ShortComposeTable compose;
            const char* const read = std::getenv("XCOMPOSEFILE");
            if (c.standsIn) {
                // Asserted, since the next line makes a path from the pointer.
                ASSERT_NE(read, nullptr) << c.locale;
                EXPECT_EQ(fileText(read), composeTable) << c.locale;
            } else {
                // An unset variable and an empty one compare equal here, because both become an
                // empty string.
                EXPECT_EQ(read ? std::string(read) : "", c.chosen ? c.chosen : "") << c.locale;
            }
        }
        // The variable must be back to what the case set: "/mine" stays, and one that was unset is
        // unset or empty again.
        const char* const after = std::getenv("XCOMPOSEFILE");
        EXPECT_EQ(after ? std::string(after) : "", c.chosen ? c.chosen : "") << c.locale;
    }
}

}  // namespace
}  // namespace kolumbra

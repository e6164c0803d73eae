#pragma once

#include <string>
#include <string_view>

namespace kolumbra {

// Of one X11 compose table, composeTableFile (en_US.UTF-8/Compose, which most locales share),
// the lines that type a character of code page 437, the only ones the game can take (generated
// at build time by tools/compose_gen).
extern const std::string_view composeTable;
extern const std::string_view composeTableFile;  // as compose.dir names it

// The compose table the X library reads in a locale: the file compose.dir names for the locale's
// name as locale.alias resolves it, relative to the X locale folder; empty where it names none.
// Takes the two files' text.
std::string composeFileOfLocale(std::string_view locale, std::string_view localeAlias,
                                std::string_view composeDir);

// While it lives, the X library reads composeTable in place of the locale's compose table when
// it opens its input method, as SDL does when it starts: a few hundred lines rather than
// thousands parsed at every start, with the same characters of code page 437 typed. Only where
// the locale's table is composeTableFile; a locale with a table of its own (pt_BR, fi_FI, cs_CZ,
// el_GR, sr_RS, or C's ISO 8859-1 one) keeps it, and so does a user who has chosen a table
// (XCOMPOSEFILE, ~/.XCompose) or other locale files (XLOCALEDIR). One at a time, while no other
// thread runs.
class ShortComposeTable {
  public:
    ShortComposeTable();
    ~ShortComposeTable();
    ShortComposeTable(const ShortComposeTable&) = delete;
    ShortComposeTable& operator=(const ShortComposeTable&) = delete;

  private:
    int file_ = -1;  // in memory; named by XCOMPOSEFILE while this lives
};

}  // namespace kolumbra

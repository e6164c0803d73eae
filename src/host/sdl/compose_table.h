#pragma once

#include <string_view>

namespace kolumbra {

// The lines of the locale's compose table that type a character of code page 437, the only ones
// the game can take (generated at build time by tools/compose_gen).
extern const std::string_view composeTable;

// While it lives, the X library reads composeTable in place of the locale's compose table when
// it opens its input method, as SDL does when it starts: a few hundred lines rather than
// thousands parsed at every start, with the same characters typed. Changes nothing when the user
// has chosen a table (XCOMPOSEFILE, ~/.XCompose). One at a time, while no other thread runs.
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

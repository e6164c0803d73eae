// The page has no folder to write pictures to: a script's shot: saves nothing there.
#include "host/files/png_writer.h"

namespace kolumbra {

void writePng(const std::string&, const Frame&) {}

void writePng(const std::string&, const Picture&) {}

}  // namespace kolumbra

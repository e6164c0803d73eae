#include "host/sdl/compose_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kolumbra {

namespace {

constexpr const char* composeFileVariable = "XCOMPOSEFILE";

bool userChoseATable() {
    if (std::getenv(composeFileVariable) != nullptr) {
        return true;
    }
    const char* const home = std::getenv("HOME");
    std::error_code error;
    return home != nullptr &&
           std::filesystem::exists(std::filesystem::path(home) / ".XCompose", error);
}

}  // namespace

ShortComposeTable::ShortComposeTable() {
    if (userChoseATable()) {
        return;
    }
    file_ = memfd_create("kolumbra-compose", MFD_CLOEXEC);
    if (file_ < 0) {
        return;  // the locale's table, read as always
    }
    if (write(file_, composeTable.data(), composeTable.size()) !=
        static_cast<ssize_t>(composeTable.size())) {
        close(file_);
        file_ = -1;
        return;
    }
    setenv(composeFileVariable, ("/proc/self/fd/" + std::to_string(file_)).c_str(), 1);
}

ShortComposeTable::~ShortComposeTable() {
    if (file_ >= 0) {
        unsetenv(composeFileVariable);
        close(file_);
    }
}

}  // namespace kolumbra

#include "support/temporary_folder.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kolumbra::testing {

TemporaryFolder::TemporaryFolder(std::string_view what) {
    // A name of its own, six characters as mkdtemp chooses them (messages that quote it are
    // measured), on every system the tests run on.
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; path_.empty(); ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFFU));
        const std::filesystem::path name = std::filesystem::temp_directory_path() /
                                           ("kolumbra-" + std::string(what) + "-" + suffix);
        if (std::filesystem::create_directory(name, error)) {
            path_ = name;
        } else if (error || attempt == 100) {
            throw std::system_error(error, "cannot make the temporary folder " + name.string());
        }
    }
    // Open to read as a folder made under the usual umask, for the tests that act as another user.
    using std::filesystem::perms;
    std::filesystem::permissions(path_, perms::owner_all | perms::group_read | perms::group_exec |
                                            perms::others_read | perms::others_exec);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

}  // namespace kolumbra::testing

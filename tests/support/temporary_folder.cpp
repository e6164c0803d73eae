#include "support/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kolumbra::testing {

TemporaryFolder::TemporaryFolder(std::string_view what) {
    std::string name =
        (std::filesystem::temp_directory_path() / ("kolumbra-" + std::string(what) + "-XXXXXX"))
            .string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot make the temporary folder " + name);
    }
    path_ = name;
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

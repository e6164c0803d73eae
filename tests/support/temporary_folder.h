#pragma once

#include <filesystem>
#include <string_view>

namespace kolumbra::testing {

// A folder for a test's files, new and empty, named kolumbra-WHAT-XXXXXX in the system's
// temporary folder, so that tests running at the same time never share one; removed with what it
// holds when it ends, whether or not it is there still.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(std::string_view what);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kolumbra::testing

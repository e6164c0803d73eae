#pragma once

#include <optional>
#include <string>

namespace kolumbra::testing {

// While it lives, an environment variable holds a value (or is unset, for nullptr); then it holds
// what it held before.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    std::string name_;
    std::optional<std::string> before_;
};

}  // namespace kolumbra::testing

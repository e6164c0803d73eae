/*
 * Changes one environment variable and restores it later, with null standing for unset at both
 * ends.
 */
#include "support/environment.h"

#include <cstdlib>

namespace kolumbra::testing {

namespace {

void put(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

EnvironmentVariable::EnvironmentVariable(const char* name, const char* value) : name_(name) {
    // The old text is copied before put, since setenv may overwrite what getenv returned.
    if (const char* const before = std::getenv(name)) {
        before_ = before;
    }
    put(name, value);
}

EnvironmentVariable::~EnvironmentVariable() {
    put(name_.c_str(), before_ ? before_->c_str() : nullptr);
}

}  // namespace kolumbra::testing

/*
 * Points standard error at /dev/null while the object lives, then puts the saved descriptor back.
 */
#include "host/sdl/stderr_silenced.h"

#include <fcntl.h>
#include <unistd.h>

namespace kolumbra {

StderrSilenced::StderrSilenced() : saved_(dup(STDERR_FILENO)) {
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy to put back, standard error is left alone.
    if (saved_ >= 0 && sink >= 0) {
        dup2(sink, STDERR_FILENO);
    }
    if (sink >= 0) {
        close(sink);
    }
}

StderrSilenced::~StderrSilenced() {
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

}  // namespace kolumbra

#include "host/system/startup_signals.h"

#include <array>
#include <csignal>
#include <cstddef>

namespace kolumbra::startup_signals {

namespace {

constexpr std::array signals{SIGINT, SIGTERM};

// A signal handler can reach nothing but a variable of static storage.
volatile std::sig_atomic_t noted = 0;
// A signal the program was started with ignored (a script's job in the background, nohup)
// stays ignored, as SDL would leave it.
std::array<bool, signals.size()> taken{};

extern "C" void noteSignal(int signal) {
    noted = signal;
}

// What a signal that ends the run does first.
void (*volatile beforeEnding)() = nullptr;

extern "C" void endAfterCleanUp(int signal) {
    if (beforeEnding != nullptr) {
        beforeEnding();
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // acts once this handler returns, the signal being held until then
}

void handleTaken(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        if (taken[i]) {
            sigaction(signals[i], &action, nullptr);
        }
    }
}

}  // namespace

void note() {
    for (std::size_t i = 0; i < signals.size(); ++i) {
        struct sigaction before {};
        sigaction(signals[i], nullptr, &before);
        taken[i] = before.sa_handler == SIG_DFL;
    }
    handleTaken(noteSignal);
}

bool came() {
    return noted != 0;
}

// The signals are held by held_ from before the handlers change until after.
HandOver::HandOver() {
    handleTaken(SIG_DFL);
}

HandOver::~HandOver() = default;

void endBySignals(void (*cleanUp)()) {
    beforeEnding = cleanUp;
    handleTaken(endAfterCleanUp);
    if (noted != 0) {
        std::raise(noted);
    }
}

}  // namespace kolumbra::startup_signals

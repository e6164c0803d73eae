#include "host/system/startup_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace kolumbra::startup_signals {

namespace {

// Ctrl+C, Ctrl+Break and the console's closing come to a handler on a thread of their own; it
// can reach nothing but variables of static storage.
std::atomic<int> noted{0};
std::atomic<bool> handedOver{false};

BOOL WINAPI noteControl(DWORD control) {
    if (control != CTRL_C_EVENT && control != CTRL_BREAK_EVENT && control != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    if (!handedOver) {
        noted = SIGINT;
        return TRUE;
    }
    // The library's handler of SIGINT ends the program as a closed window does.
    std::raise(SIGINT);
    if (control == CTRL_CLOSE_EVENT) {
        // The system ends the process once this returns: the program ends it first.
        Sleep(INFINITE);
    }
    return TRUE;
}

// What a control that ends the run does first.
std::atomic<void (*)()> beforeEnding{nullptr};

BOOL WINAPI endAfterCleanUp(DWORD) {
    if (const auto cleanUp = beforeEnding.load()) {
        cleanUp();
    }
    return FALSE;  // the system's own handling ends the process, as Ctrl+C ends any command
}

}  // namespace

void note() {
    SetConsoleCtrlHandler(noteControl, TRUE);
}

bool came() {
    return noted != 0;
}

// The library sets its handler of SIGINT whatever is there: nothing needs to be held back.
HandOver::HandOver() = default;

HandOver::~HandOver() {
    handedOver = true;
}

void endBySignals(void (*cleanUp)()) {
    beforeEnding = cleanUp;
    SetConsoleCtrlHandler(endAfterCleanUp, TRUE);
    SetConsoleCtrlHandler(noteControl, FALSE);
    if (noted != 0) {
        cleanUp();
        std::raise(noted);
    }
}

}  // namespace kolumbra::startup_signals

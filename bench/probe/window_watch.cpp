// Starts a program and tells, as the X server sees it, how long after the start its first window
// was mapped and first showed a picture (anything but one colour). Nothing is loaded into the
// program: the watcher follows the windows created on the root window, tracks what is drawn into
// them with the Damage extension, and looks at a window's pixels (through shared memory) after
// each drawing until they hold more than one colour.
//
//   window_watch REPORT COMMAND [ARGS...]
//
// Appends to REPORT, as they happen: "pid N", "mapped MS", "picture MS" (ms after the moment
// before the fork), then closes its display connection and waits for the program; exits with
// its status. Meant for a virtual X server of the benchmark's own, with no window manager.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
    Damage damage = 0;
    bool mapped = false;
};

// The pixels of a window, fetched through a shared memory segment sized for the screen.
class WindowPixels {
  public:
    explicit WindowPixels(Display* display) : display_(display) {
        const int screen = DefaultScreen(display);
        image_ =
            XShmCreateImage(display, DefaultVisual(display, screen),
                            static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                            &segment_, static_cast<unsigned>(DisplayWidth(display, screen)),
                            static_cast<unsigned>(DisplayHeight(display, screen)));
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                   IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(display, &segment_);
        // The first fetch into the segment makes both sides map its pages, which would hold
        // the X server up for some milliseconds while the program starts: done before.
        XShmGetImage(display, DefaultRootWindow(display), image_, 0, 0, AllPlanes);
        XSync(display, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    }
    ~WindowPixels() {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        shmdt(segment_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
    }
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // Whether the window shows more than one colour; false for a window that cannot be read.
    bool showsAPicture(Window window) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            return false;
        }
        const int width = std::min(attributes.width, image_->width);
        const int height = std::min(attributes.height, image_->height);
        const int oldWidth = image_->width;
        const int oldHeight = image_->height;
        image_->width = width;
        image_->height = height;
        const bool fetched = XShmGetImage(display_, window, image_, 0, 0, AllPlanes) != 0;
        image_->width = oldWidth;
        image_->height = oldHeight;
        if (!fetched || image_->bits_per_pixel != 32) {
            return false;
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(image_->data);
        const std::uint32_t first = pixels[0] & 0xFFFFFFU;
        for (int y = 0; y < height; ++y) {
            const std::span row(
                pixels + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line / 4,
                static_cast<std::size_t>(width));
            for (const std::uint32_t pixel : row) {
                if ((pixel & 0xFFFFFFU) != first) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
};

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window destroyed while it was looked at
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    std::FILE* const report = std::fopen(argv[1], "a");
    Display* const display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (report == nullptr || display == nullptr ||
        !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XShmQueryExtension(display)) {
        std::fprintf(
            stderr,
            "window_watch: needs a writable report and an X server with Damage and MIT-SHM\n");
        return 2;
    }
    std::setvbuf(report, nullptr, _IOLBF, 0);
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    std::optional<WindowPixels> pixels(std::in_place, display);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    std::fprintf(report, "pid %d\n", static_cast<int>(child));
    const auto report_ms = [&](const char* what, Clock::time_point when) {
        std::fprintf(report, "%s %.1f\n", what,
                     std::chrono::duration<double, std::milli>(when - start).count());
    };

    std::map<Window, Watched> windows;
    bool mapped = false;
    int status = 0;
    for (bool pictureSeen = false; !pictureSeen;) {
        // A program that ends before it shows a picture ends the watch.
        while (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "window_watch: %s ended before it showed a picture\n",
                             argv[2]);
                return 1;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            windows[event.xcreatewindow.window].damage =
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && windows.contains(event.xmap.window)) {
            windows[event.xmap.window].mapped = true;
            if (!mapped) {
                mapped = true;
                report_ms("mapped", Clock::now());
            }
            pictureSeen = pixels->showsAPicture(event.xmap.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damaged = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display, damaged.damage, None, None);
            const auto watched = windows.find(damaged.drawable);
            pictureSeen = watched != windows.end() && watched->second.mapped &&
                          pixels->showsAPicture(damaged.drawable);
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        }
        if (pictureSeen) {
            // When the pixels were read: the picture may have come between the event and then.
            report_ms("picture", Clock::now());
        }
    }
    pixels.reset();
    XCloseDisplay(display);
    std::fclose(report);
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

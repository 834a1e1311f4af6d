// Times a program from its start to the moment X maps its window with the given title, that is
// the moment the window becomes viewable. It waits on X events instead of polling, so the timer
// takes no processor time from the program it measures and adds no polling delay.
//
//   startup-timer TITLE COMMAND [ARGUMENTS...]
//
// Prints the milliseconds, then closes the window as a person would (WM_DELETE_WINDOW), so the
// program ends normally and the next run starts from what a normal exit leaves behind (a killed
// copy leaves its lock file and database journal, which the next start must then clean up).
// Exit status 1 when the program ends before its window appears, when no window appears within
// a minute, or without an X display. The program's own output is discarded.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

double Milliseconds(const timespec& from, const timespec& to) {
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (const int error = xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup-timer: cannot connect to the X display %s (xcb error %d)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "", error);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // Every top-level window mapped on this screen is reported to us.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fprintf(stderr, "startup-timer: cannot watch the root window\n");
        return 1;
    }
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const int fd = xcb_get_file_descriptor(c);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);

    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup-timer: fork");
        return 1;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    auto stop = [pid] {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    };
    // Asks the window to close and waits for the program to end; ends it after ten seconds.
    auto closeWindow = [&](xcb_window_t window) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom(c, "WM_PROTOCOLS");
        message.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        for (int waited = 0; waited < 10000; waited += 10) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            usleep(10000);
        }
        std::fprintf(stderr, "startup-timer: the window did not close; the program is ended\n");
        stop();
    };
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);  // before any round trip of our own
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (!mapped) continue;
            std::string name = Property(c, window, netWmName, utf8);
            if (name.empty()) name = Property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (name != title) continue;
            std::printf("%.1f\n", Milliseconds(start, now));
            std::fflush(stdout);
            closeWindow(window);
            return 0;
        }
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "startup-timer: lost the X display\n");
            stop();
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup-timer: %s ended before its window appeared\n", argv[2]);
            return 1;
        }
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (Milliseconds(start, now) > 60000) {
            std::fprintf(stderr, "startup-timer: no window \"%s\" within a minute\n", title.c_str());
            stop();
            return 1;
        }
        pollfd p {fd, POLLIN, 0};
        poll(&p, 1, 50);
    }
}

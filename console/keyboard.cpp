#include "console/keyboard.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"

namespace groupstat {

namespace {

// What a signal handler needs to put the terminal back; set only while a key is awaited.
int tty_fd = -1;
termios saved_settings;
termios key_settings;

const int handled_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};
struct sigaction previous_actions[sizeof handled_signals / sizeof handled_signals[0]];

void on_signal(int sig);

void install_handlers()
{
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], &action, &previous_actions[i]);
        // A signal the program was started with ignored stays ignored.
        if (previous_actions[i].sa_handler == SIG_IGN)
            sigaction(handled_signals[i], &previous_actions[i], nullptr);
    }
}

void restore_handlers()
{
    for (std::size_t i = 0; i < std::size(handled_signals); ++i)
        sigaction(handled_signals[i], &previous_actions[i], nullptr);
}

// Restores the terminal, then lets the signal take its default course. A stopped program
// that is continued goes back to waiting for its key.
void on_signal(int sig)
{
    int saved_errno = errno;
    tcsetattr(tty_fd, TCSANOW, &saved_settings);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Only a stop returns here, once the program is continued.
    signal(sig, on_signal);
    tcsetattr(tty_fd, TCSANOW, &key_settings);
    errno = saved_errno;
}

}  // namespace

void getch()
{
    if (!console_is_terminal())
        return;
    console_flush();
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (tcgetattr(fd, &saved_settings) != 0) {
        close(fd);
        return;
    }
    key_settings = saved_settings;
    key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_settings.c_cc[VMIN] = 1;
    key_settings.c_cc[VTIME] = 0;

    tty_fd = fd;
    install_handlers();
    // TCSAFLUSH drops keys typed ahead, so only a key pressed at the finished screen counts.
    if (tcsetattr(fd, TCSAFLUSH, &key_settings) == 0) {
        char key;
        while (read(fd, &key, 1) < 0 && errno == EINTR) {
        }
    }
    tcsetattr(fd, TCSANOW, &saved_settings);
    restore_handlers();
    tty_fd = -1;
    close(fd);
}

}  // namespace groupstat

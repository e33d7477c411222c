#include "console/keyboard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"

namespace groupstat {

namespace {

// What the signal handlers need; set only while a key is awaited.
int tty_fd = -1;
termios saved_settings;
termios key_settings;
char leave_text[32];
std::size_t leave_length;
volatile sig_atomic_t redraw_wanted;

// Signals that end the program by default, and the stop from the terminal. Faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGABRT) and the real-time signals are left to whoever runs
// the program: sanitizers and fuzzers own them.
const int handled_signals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,    SIGUSR1, SIGUSR2, SIGALRM,
                               SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTSTP};
// Signals after which the screen may need drawing again.
const int redraw_signals[] = {SIGCONT, SIGWINCH};
constexpr std::size_t handled_count = std::size(handled_signals) + std::size(redraw_signals);
struct sigaction previous_actions[handled_count];

void restore_terminal()
{
    // A terminal call from a background process group would stop the program inside the
    // handler; with SIGTTOU blocked it is carried out instead.
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetattr(tty_fd, TCSANOW, &saved_settings);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void raise_default(int sig)
{
    (void)signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)raise(sig);
}

// Restores the terminal, leaves the cursor on a fresh line and lets the signal end the
// program.
void on_exit_signal(int sig)
{
    restore_terminal();
    if (leave_length > 0 && write(STDOUT_FILENO, leave_text, leave_length) < 0) {
    }
    raise_default(sig);
}

// Restores the terminal and stops; the SIGCONT that continues the program has the wait
// put the key settings back and draw the screen again.
void on_stop(int sig)
{
    int saved_errno = errno;
    restore_terminal();
    raise_default(sig);
    (void)signal(sig, on_stop);
    errno = saved_errno;
}

void on_redraw_signal(int) { redraw_wanted = 1; }

void install(int sig, void (*handler)(int), struct sigaction& previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &previous);
    // A signal the program was started with ignored stays ignored.
    if (previous.sa_handler == SIG_IGN)
        sigaction(sig, &previous, nullptr);
}

void install_handlers()
{
    std::size_t i = 0;
    for (int sig : handled_signals)
        install(sig, sig == SIGTSTP ? on_stop : on_exit_signal, previous_actions[i++]);
    for (int sig : redraw_signals)
        install(sig, on_redraw_signal, previous_actions[i++]);
}

void restore_handlers()
{
    std::size_t i = 0;
    for (int sig : handled_signals)
        sigaction(sig, &previous_actions[i++], nullptr);
    for (int sig : redraw_signals)
        sigaction(sig, &previous_actions[i++], nullptr);
}

void remember_leave_text(const console& con)
{
    std::string text = leave_sequence(con);
    leave_length = std::min(text.size(), sizeof leave_text);
    std::memcpy(leave_text, text.data(), leave_length);
}

// A key such as F1 or an arrow sends several bytes: take every byte that has arrived and
// whatever follows within a few milliseconds, so none is left for the shell.
void drain_key(int fd)
{
    char rest[64];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, 30);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || read(fd, rest, sizeof rest) <= 0)
            return;
    }
}

// Waits for a key, drawing the screen again after a stop or a resize. The redraw signals
// are blocked except inside ppoll, so none can slip in between the check and the wait.
void wait_for_key(console& con, int fd)
{
    sigset_t redraw_set, original_mask;
    sigemptyset(&redraw_set);
    for (int sig : redraw_signals)
        sigaddset(&redraw_set, sig);
    sigprocmask(SIG_BLOCK, &redraw_set, &original_mask);
    sigset_t wait_mask = original_mask;
    for (int sig : redraw_signals)
        sigdelset(&wait_mask, sig);
    for (;;) {
        if (redraw_wanted) {
            redraw_wanted = 0;
            while (tcsetattr(fd, TCSANOW, &key_settings) != 0 && errno == EINTR) {
            }
            show_screen(con);
            remember_leave_text(con);
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ppoll(&p, 1, nullptr, &wait_mask);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        char key;
        ssize_t n = read(fd, &key, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            drain_key(fd);
        break;  // a key, or the terminal has gone
    }
    sigprocmask(SIG_SETMASK, &original_mask, nullptr);
}

// Puts the terminal's settings and the program's signal dispositions back however the
// wait ends, also when it ends by an exception.
struct key_wait_guard {
    int fd;
    ~key_wait_guard()
    {
        (void)tcsetattr(fd, TCSANOW, &saved_settings);
        restore_handlers();
        tty_fd = -1;
        (void)close(fd);
    }
};

}  // namespace

void getch(console& con)
{
    if (!console_draws(con))
        return;
    console_flush(con);
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && tcgetattr(fd, &saved_settings) != 0) {
        (void)close(fd);
        fd = -1;
    }
    if (fd < 0) {
        report(con, "no terminal to read the key from");
        return;
    }
    key_settings = saved_settings;
    key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_settings.c_cc[VMIN] = 1;
    key_settings.c_cc[VTIME] = 0;

    tty_fd = fd;
    redraw_wanted = 0;
    remember_leave_text(con);
    install_handlers();
    const key_wait_guard guard{fd};
    // TCSAFLUSH drops keys typed ahead, so only a key pressed at the finished screen counts.
    if (tcsetattr(fd, TCSAFLUSH, &key_settings) == 0)
        wait_for_key(con, fd);
}

}  // namespace groupstat

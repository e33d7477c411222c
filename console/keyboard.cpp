#include "console/keyboard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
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

// Signals are held off while the text changes, so a handler never writes half of it.
void remember_leave_text(const std::string& text)
{
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    leave_length = std::min(text.size(), sizeof leave_text);
    std::memcpy(leave_text, text.data(), leave_length);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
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

// Reads what the terminal sends within `timeout` milliseconds (-1: however long it takes),
// drawing the screen again after a stop or a resize. The redraw signals are blocked except
// inside ppoll, so none can slip in between the check and the wait. Gives the number of
// bytes read, 0 when the time ran out, -1 when the terminal has gone.
ssize_t read_waiting(int fd, char* buffer, std::size_t size, int timeout, const std::function<void()>& redraw)
{
    sigset_t redraw_set, original_mask;
    sigemptyset(&redraw_set);
    for (int sig : redraw_signals)
        sigaddset(&redraw_set, sig);
    sigprocmask(SIG_BLOCK, &redraw_set, &original_mask);
    sigset_t wait_mask = original_mask;
    for (int sig : redraw_signals)
        sigdelset(&wait_mask, sig);
    const timespec limit{timeout / 1000, (timeout % 1000) * 1000000L};
    ssize_t result = -1;
    for (;;) {
        if (redraw_wanted) {
            redraw_wanted = 0;
            while (tcsetattr(fd, TCSANOW, &key_settings) != 0 && errno == EINTR) {
            }
            redraw();
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ppoll(&p, 1, timeout < 0 ? nullptr : &limit, &wait_mask);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            result = ready < 0 ? -1 : 0;
            break;
        }
        ssize_t n = read(fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        result = n > 0 ? n : -1;
        break;  // bytes, or the terminal has gone
    }
    sigprocmask(SIG_SETMASK, &original_mask, nullptr);
    return result;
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

// Opens the controlling terminal for reading keys and makes the settings for it; -1 when
// standard output is not drawn on or there is no terminal, which is then said.
int open_keys(console& con)
{
    if (!console_draws(con))
        return -1;
    console_flush(con);
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && tcgetattr(fd, &saved_settings) != 0) {
        (void)close(fd);
        fd = -1;
    }
    if (fd < 0) {
        report(con, "no terminal to read the key from");
        return -1;
    }
    key_settings = saved_settings;
    key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_settings.c_cc[VMIN] = 1;
    key_settings.c_cc[VTIME] = 0;
    tty_fd = fd;
    redraw_wanted = 0;
    return fd;
}

// The rest of an escape sequence comes within this many milliseconds of its start.
constexpr int sequence_wait = 30;

// The next key, from the bytes already read and then from the terminal: an escape sequence
// cut short is taken as far as it came. False when the terminal has gone.
bool next_key(int fd, std::string& pending, std::string& key, const std::function<void()>& redraw)
{
    char buffer[64];
    std::size_t length = key_length(pending);
    while (length == 0) {
        ssize_t n = read_waiting(fd, buffer, sizeof buffer, pending.empty() ? -1 : sequence_wait, redraw);
        if (n <= 0 && pending.empty())
            return false;
        if (n <= 0) {
            length = pending.size();
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        length = key_length(pending);
    }
    key = pending.substr(0, length);
    pending.erase(0, length);
    return true;
}

}  // namespace

std::size_t key_length(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    if (bytes[0] != '\x1b')
        return 1;
    if (bytes.size() < 2)
        return 0;
    if (bytes[1] == 'O')
        return bytes.size() < 3 ? 0 : 3;
    if (bytes[1] != '[')
        return 2;  // Alt with a key
    // Parameters and intermediates (0x20 to 0x3f), then one final byte (0x40 to 0x7e).
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7e)
            return i + 1;
        if (c < 0x20 || c > 0x3f)
            return i;  // not a sequence after all: what came before it
    }
    return 0;
}

void getch(console& con)
{
    if (!console_draws(con))
        return;  // nothing drawn, no key to wait for: the terminal's code is not even mapped
    int fd = open_keys(con);
    if (fd < 0)
        return;
    remember_leave_text(leave_sequence(con));
    install_handlers();
    const key_wait_guard guard{fd};
    const auto redraw = [&con] {
        show_screen(con);
        remember_leave_text(leave_sequence(con));
    };
    // TCSAFLUSH drops keys typed ahead, so only a key pressed at the finished screen counts.
    char key;
    if (tcsetattr(fd, TCSAFLUSH, &key_settings) == 0 && read_waiting(fd, &key, 1, -1, redraw) > 0)
        drain_key(fd);
}

void read_keys(console& con, const key_handlers& keys)
{
    int fd = open_keys(con);
    if (fd < 0)
        return;
    remember_leave_text(keys.leave());
    install_handlers();
    const key_wait_guard guard{fd};
    const auto redraw = [&keys] {
        keys.redraw();
        remember_leave_text(keys.leave());
    };
    if (tcsetattr(fd, TCSAFLUSH, &key_settings) != 0)
        return;
    std::string pending, key;
    while (next_key(fd, pending, key, redraw)) {
        if (!keys.take(key)) {
            drain_key(fd);  // what else was typed is not left for the shell
            return;
        }
        remember_leave_text(keys.leave());
    }
}

}  // namespace groupstat

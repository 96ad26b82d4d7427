// The keeper process: forked before anything opens, it waits for the game's end on a socket, then puts the
// display's layout back and tells the player why the game could not start.
#include "platform/keeper.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/x11/display_layout.h"
#include "platform/x11/message_window.h"
#include "platform/x11/notification.h"

namespace {

// The game's end of the socket to the keeper; -1 without a keeper. Written by startKeeper, once.
int keeperSocket = -1;

void tell(KeeperNote note, const std::string& text)
{
    if (keeperSocket < 0) {
        return;
    }
    const std::string line = keeperMessage(note, text);
    size_t sent = 0;
    while (sent < line.size()) {
        // A keeper that has gone must not end the game with SIGPIPE.
        const ssize_t n = send(keeperSocket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// Closes every descriptor but standard input, output, error and `keep`: the keeper
// must hold nothing of the game's open, or a pipe the game shares would stay open.
void closeAllBut(int keep)
{
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) {
        return;
    }
    const int own = dirfd(fds);
    std::vector<int> open;
    while (const dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != keep && fd != own) {
            open.push_back(fd);
        }
    }
    closedir(fds);
    for (int fd : open) {
        close(fd);
    }
}

// A server that goes away while the keeper talks to it ends the keeper quietly.
int quietIoError(Display*)
{
    _exit(0);
}

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

void finish(const KeeperState& state, const std::string& displayName, bool stderrIsTerminal)
{
    if (state.restoreLayout && !displayName.empty()) {
        XSetIOErrorHandler(quietIoError);
        XSetErrorHandler(ignoreXError);
        if (Display* display = XOpenDisplay(displayName.c_str())) {
            restoreDisplayLayout(display, state.layout);
            XCloseDisplay(display);
        }
    }
    if (tellPlayerAfterEnd(state, stderrIsTerminal)) {
        // The desktop's own way first; a window of the keeper's where no notification service runs.
        const std::string line = state.tellPlayer.substr(0, state.tellPlayer.find_last_not_of('\n') + 1);
        if (!notifyDesktop("Kelvarine could not start", line)) {
            showMessageWindow(displayName, "Kelvarine could not start", line);
        }
    }
}

[[noreturn]] void keep(int socket, const std::string& displayName)
{
    // In a session of its own and deaf to the signals that end the game from a terminal
    // (Ctrl-C, a closed terminal), so that it sees the game's end through.
    setsid();
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
        signal(s, SIG_IGN);
    }
    const bool stderrIsTerminal = isatty(STDERR_FILENO) != 0;
    closeAllBut(socket);
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        if (quiet > STDERR_FILENO) {
            close(quiet);
        }
    }
    KeeperState state;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(socket, buffer, sizeof buffer);
        if (n > 0) {
            keeperHeard(state, std::string(buffer, static_cast<size_t>(n)));
        } else if (n == 0 || errno != EINTR) {
            break;  // the game has ended, however it ended
        }
    }
    finish(state, displayName, stderrIsTerminal);
    // Nothing of the game's own clean-up may run here.
    _exit(0);
}

}  // namespace

void startKeeper(const std::string& displayName)
{
    if (keeperSocket >= 0) {
        return;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        keep(ends[1], displayName);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    keeperSocket = ends[0];
}

void keeperBeforeModeSwitch()
{
    if (Display* display = glXGetCurrentDisplay()) {
        tell(KeeperNote::kSaveLayout, encodeLayout(readDisplayLayout(display)));
    }
}

void keeperModeIsBack()
{
    tell(KeeperNote::kLayoutRestored, "");
}

void keeperTellPlayer(const std::string& text)
{
    tell(KeeperNote::kTellPlayer, text);
}

// Reaching the X display: a trial connection through xcb, and the game's line when it fails.
#include "platform/display.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>

// The trial connection, open from displayProblem to closeTrialConnection.
static xcb_connection_t* trialConnection = nullptr;

std::string displayProblem(const std::string& name)
{
    if (name.empty()) {
        return noDisplayLine(name, 0, 0);
    }
    // errno is cleared first so that the value read after the attempt comes from this connection
    // only; a value left by an earlier call would otherwise put a wrong system reason in the
    // player's line.
    errno = 0;
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const int error = xcb_connection_has_error(connection);
    // errno is read at once, before xcb_disconnect or any other call below can change it.
    const int systemError = errno;
    if (error != 0) {
        xcb_disconnect(connection);
        return noDisplayLine(name, error, systemError);
    }
    // An earlier trial connection is closed before the new one takes its place, so at most one
    // stays open.
    closeTrialConnection();
    trialConnection = connection;
    return "";
}

void closeTrialConnection()
{
    if (trialConnection != nullptr) {
        xcb_disconnect(trialConnection);
        trialConnection = nullptr;
    }
}

// An empty name gives the DISPLAY line whatever the errors are; an xcbError of 0 gives "", the
// same answer as a display that can be had.
std::string noDisplayLine(const std::string& name, int xcbError, int systemError)
{
    const std::string start = "Kelvarine: needs a graphical desktop, but ";
    if (name.empty()) {
        return start + "no X display was named (DISPLAY is not set)\n";
    }
    switch (xcbError) {
    case 0:
        return "";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return start + "'" + name + "' is not an X display name\n";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return start + "the X display '" + name + "' has no such screen\n";
    default:
        break;
    }
    std::string line = start + "the X display '" + name + "' could not be opened";
    // A zero errno adds nothing, and EAGAIN or EWOULDBLOCK is not shown as the reason either; any
    // other value is appended as its strerror text.
    if (systemError != 0 && systemError != EAGAIN && systemError != EWOULDBLOCK) {
        line += std::string(" (") + std::strerror(systemError) + ")";
    }
    return line + "\n";
}

// Reaching the X display: a trial connection through xcb, and the game's line when it fails.
#include "platform/display.h"

#include <xcb/xcb.h>

#include <cerrno>

#include "platform/x11/display_rules.h"

// The rule names xcb's two errors that have a line of their own without including xcb.
static_assert(kXcbParseError == XCB_CONN_CLOSED_PARSE_ERR && kXcbInvalidScreen == XCB_CONN_CLOSED_INVALID_SCREEN,
              "xcb connection errors");

// The trial connection, open from prepareDisplay to closeTrialConnection, which are its writers.
static xcb_connection_t* trialConnection = nullptr;

std::string prepareDisplay(const std::string& name)
{
    if (name.empty()) {
        return noDisplayLine(name, 0, 0);
    }
    errno = 0;
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const int error = xcb_connection_has_error(connection);
    const int systemError = errno;
    if (error != 0) {
        xcb_disconnect(connection);
        return noDisplayLine(name, error, systemError);
    }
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

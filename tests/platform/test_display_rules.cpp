// The game's line when the X display cannot be opened: which display it tried, and why where known.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <string>

#include "platform/x11/display_rules.h"

namespace {

TEST(NoDisplayLine, NamesTheDisplayAndTheReasonWhereKnown)
{
    const std::string start = "Kelvarine: needs a graphical desktop, but ";
    struct Case {
        const char* name;
        int xcbError, systemError;
        std::string line;
    } const cases[] = {
        {":0", 0, 0, ""},
        // No name at all: the error codes do not matter.
        {"", 0, 0, start + "no X display was named (DISPLAY is not set)\n"},
        {"", XCB_CONN_ERROR, ECONNREFUSED, start + "no X display was named (DISPLAY is not set)\n"},
        {":7", XCB_CONN_ERROR, ECONNREFUSED, start + "the X display ':7' could not be opened (Connection refused)\n"},
        {"host:0", XCB_CONN_ERROR, EHOSTUNREACH,
         start + "the X display 'host:0' could not be opened (No route to host)\n"},
        // The server refused: X has printed its reason already, errno says nothing.
        {":2", XCB_CONN_ERROR, EAGAIN, start + "the X display ':2' could not be opened\n"},
        {":2", XCB_CONN_ERROR, 0, start + "the X display ':2' could not be opened\n"},
        {"nonsense", XCB_CONN_CLOSED_PARSE_ERR, 0, start + "'nonsense' is not an X display name\n"},
        {":0.5", XCB_CONN_CLOSED_INVALID_SCREEN, 0, start + "the X display ':0.5' has no such screen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "' xcb " + std::to_string(c.xcbError) + " errno " +
                     std::to_string(c.systemError));
        EXPECT_EQ(c.line, noDisplayLine(c.name, c.xcbError, c.systemError));
    }
}

}  // namespace

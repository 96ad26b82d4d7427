// Rules for telling the player of a start-up failure: which session bus to ask, and how the text is laid out.
#pragma once

#include <string>
#include <vector>

#include "platform/screen_rules.h"

// The name of the session bus's socket in $XDG_RUNTIME_DIR.
inline constexpr char kRuntimeBusName[] = "bus";

// The D-Bus address to reach the session bus at, "" for none. `environmentAddress` is
// DBUS_SESSION_BUS_ADDRESS ("" when unset), stripped of its "autolaunch:" entries, which
// would start a bus that outlives the game; without any other entry, the runtime folder's
// socket when `runtimeBusIsSocket` says $XDG_RUNTIME_DIR/bus is one. `runtimeDir` must be
// an absolute path to count.
std::string sessionBusAddress(const std::string& environmentAddress, const std::string& runtimeDir,
                              bool runtimeBusIsSocket);

// `text` with each byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD
// (D-Bus refuses such strings); well-formed text comes back unchanged.
std::string repairedUtf8(const std::string& text);

// `text` as Pango/HTML-like markup that shows exactly `text`: &, < and > escaped. A
// notification body is markup where the service has the "body-markup" capability.
std::string markupEscaped(const std::string& text);

// UTF-8 `text` as the ISO 8859-1 bytes an X core font draws: code points up to U+00FF
// as themselves, anything else (and malformed bytes) as '?'; tabs become spaces.
std::string latin1ForCoreFont(const std::string& text);

// The most characters a line of the message window holds.
constexpr int kMessageColumns = 60;

// `text` in lines of at most `columns` characters: a line break in the text always
// ends a line; otherwise a line ends at the last space that fits, which is dropped;
// a word longer than a line is cut. No line ends in a space. Trailing line breaks give no empty last lines; an empty
// text gives none.
std::vector<std::string> wrapLines(const std::string& text, int columns);

// A box in the message window's own pixels.
struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where things go in the message window, in its own pixels.
struct MessageLayout {
    int width = 0, height = 0;      // the window
    int textLeft = 0, textTop = 0;  // top-left corner of the first line's box
    int lineHeight = 0;             // one line's box, stacked from textTop down
    WindowBox button;               // the OK button, centred below the text
};

// The message window's layout for `lineCount` lines whose longest has `longestLine`
// characters, in a fixed-width font of `charWidth` x `lineHeight` pixels.
MessageLayout messageLayout(int lineCount, int longestLine, int charWidth, int lineHeight);

// Whether the pixel (x, y) lies in `box`.
bool insideBox(const WindowBox& box, int x, int y);

// Where the message window of `layout` goes on the X screen when no window manager places
// it: centred on the monitor the player is at (`monitorAt`: under the pointer at
// (pointerX, pointerY), else the primary one, else the first), so it never straddles two
// monitors. A window larger than that monitor starts at its top or left edge, so the text's
// beginning shows. At (0, 0) when no monitor is known.
ScreenArea messageWindowPlace(const MessageLayout& layout, const std::vector<ScreenMonitor>& monitors, int pointerX,
                              int pointerY);

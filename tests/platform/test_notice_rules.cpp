// The notice's rules: which session bus is asked, text repair and escaping, wrapping and the window's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/notice_rules.h"

namespace {

// The cases show the order. Autolaunch entries are dropped from the environment's address list and
// the rest is kept in order. Only when nothing remains is the runtime folder's bus used, and only
// if that folder is absolute and its bus is a socket.
TEST(SessionBusAddress, EnvironmentFirstNeverAutolaunchThenTheRuntimeSocket)
{
    struct Case {
        const char* environment;
        const char* runtimeDir;
        bool runtimeBusIsSocket;
        const char* address;
    } const cases[] = {
        {"unix:path=/run/user/0/bus", "/tmp/r", true, "unix:path=/run/user/0/bus"},
        {"unix:abstract=/tmp/dbus-x,guid=1f", "", false, "unix:abstract=/tmp/dbus-x,guid=1f"},
        // Autolaunch would start a bus that outlives the game.
        {"autolaunch:", "", false, ""},
        {"autolaunch:", "/run/user/0", true, "unix:path=/run/user/0/bus"},
        {"autolaunch:scope=*user;unix:path=/b", "", false, "unix:path=/b"},
        {"unix:path=/a;autolaunch:;tcp:host=h,port=1", "", false, "unix:path=/a;tcp:host=h,port=1"},
        {"", "/run/user/1000", true, "unix:path=/run/user/1000/bus"},
        {"", "/run/user/1000", false, ""},
        {"", "", true, ""},
        {"", "relative/dir", true, ""},
        // Bytes outside D-Bus's plain set are escaped in the address.
        {"", "/tmp/my run,dir=%x", true, "unix:path=/tmp/my%20run%2cdir%3d%25x/bus"},
    };
    for (const Case& c : cases) {
        // The trace puts each case's inputs on any failure, since one loop runs every case.
        SCOPED_TRACE(std::string("'") + c.environment + "' '" + c.runtimeDir + "' " +
                     (c.runtimeBusIsSocket ? "1" : "0"));
        EXPECT_EQ(c.address, sessionBusAddress(c.environment, c.runtimeDir, c.runtimeBusIsSocket));
    }
}

TEST(TextForTheDesktop, RepairsMalformedUtf8AndEscapesMarkup)
{
    // Each case shows that every byte of a rejected sequence gets its own replacement. A cut
    // two-byte sequence gives two replacements and a four-byte sequence beyond the range gives
    // four.
    const std::string replacement = "\xef\xbf\xbd";
    struct Case {
        std::string text, repaired;
    } const cases[] = {
        {"plain (ASCII) text\n", "plain (ASCII) text\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
        {"latin1 caf\xe9!", "latin1 caf" + replacement + "!"},
        {"cut \xe2\x82", "cut " + replacement + replacement},
        {"overlong \xc0\xaf", "overlong " + replacement + replacement},
        {"surrogate \xed\xa0\x80", "surrogate " + replacement + replacement + replacement},
        {"beyond \xf4\x90\x80\x80", "beyond " + replacement + replacement + replacement + replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.repaired, repairedUtf8(c.text));
    }
    // Only angle brackets and ampersands are escaped, even inside an existing entity, so the
    // desktop shows the text literally. Parentheses pass unchanged.
    EXPECT_EQ("a &lt;b&gt; &amp;amp; (c)", markupEscaped("a <b> &amp; (c)"));
}

TEST(TextForTheDesktop, CoreFontGetsLatin1)
{
    EXPECT_EQ("no sound (ALSOFT_DRIVERS=null)", latin1ForCoreFont("no sound (ALSOFT_DRIVERS=null)"));
    // A character within Latin-1 becomes its one byte. A character beyond Latin-1, or a stray
    // byte, becomes '?', and a tab becomes a space.
    EXPECT_EQ("caf\xe9 ? ? a b", latin1ForCoreFont("caf\xc3\xa9 \xe2\x82\xac \xff a\tb"));
}

// These cases fix the wrapping rules. Blank lines between paragraphs are kept but trailing ones
// are dropped. A word longer than the width is cut at the width, so "abcdefghijklmno xy" in 6
// gives "abcdef", "ghijkl", "mno xy". Spaces at a break vanish, while leading indentation stays.
TEST(WrapLines, BreaksAtSpacesKeepsLineBreaksAndCutsLongWords)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        int columns;
        Lines lines;
    } const cases[] = {
        {"", 10, {}},
        {"\n", 10, {}},
        {"short", 10, {"short"}},
        {"exactly 10", 10, {"exactly 10"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"one two three four\n", 9, {"one two", "three", "four"}},
        {"a\n\nb\n\n", 9, {"a", "", "b"}},
        {"first\nsecond line here", 6, {"first", "second", "line", "here"}},
        {"abcdefghijklmno xy", 6, {"abcdef", "ghijkl", "mno xy"}},
        {"spaces   between   words   ", 8, {"spaces", "between", "words"}},
        {"  indented", 20, {"  indented"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.columns));
        EXPECT_EQ(c.lines, wrapLines(c.text, c.columns));
    }
}

TEST(WrapLines, TheGameLineKeepsEveryWordInOrderWithinTheWidth)
{
    const std::string line = "Kelvarine: no sound device could be opened (There was an error opening the ALC device); "
                             "to play without sound, start the game with ALSOFT_DRIVERS=null\n";
    // The message must come out as exactly three lines at the notice's width.
    const std::vector<std::string> lines = wrapLines(line, kMessageColumns);
    ASSERT_EQ(3u, lines.size());
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), static_cast<std::size_t>(kMessageColumns)) << l;
        EXPECT_NE(' ', l.front()) << l;
        EXPECT_NE(' ', l.back()) << l;
        // Rejoining with single spaces must rebuild the line without its final newline. That shows
        // no word was lost, reordered or broken inside.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(line.substr(0, line.size() - 1), joined);
}

TEST(MessageLayout, TextAndButtonFitWithoutOverlapping)
{
    struct Case {
        int lines, longest, charWidth, lineHeight;
    } const cases[] = {{1, 2, 6, 15}, {3, 60, 6, 15}, {20, 60, 9, 20}, {0, 0, 6, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.longest));
        const MessageLayout m = messageLayout(c.lines, c.longest, c.charWidth, c.lineHeight);
        const WindowBox& b = m.button;
        // This checks that the right margin is at least the left margin, textLeft.
        EXPECT_GE(m.width - m.textLeft, c.longest * c.charWidth + m.textLeft);
        EXPECT_GE(b.y, m.textTop + c.lines * c.lineHeight);
        EXPECT_GT(b.x, 0);
        // Equal left and right margins mean the button is centred horizontally.
        EXPECT_EQ(m.width - b.x - b.width, b.x);
        EXPECT_LT(b.y + b.height, m.height);
        EXPECT_GE(b.height, c.lineHeight);
        // The four probes show insideBox is half-open: the first column and row are inside, x +
        // width and the row above are not.
        EXPECT_TRUE(insideBox(b, b.x, b.y));
        EXPECT_TRUE(insideBox(b, b.x + b.width - 1, b.y + b.height - 1));
        EXPECT_FALSE(insideBox(b, b.x + b.width, b.y));
        EXPECT_FALSE(insideBox(b, b.x, b.y - 1));
    }
}

TEST(MessageWindowPlace, CentredOnTheMonitorThePlayerIsAtNeverAcrossTwo)
{
    MessageLayout layout;
    // The comma operator sets both fields in one statement; only the size matters for placement.
    layout.width = 400, layout.height = 120;
    // Two monitors side by side, the second primary; a third below the first, wider than the first and turned.
    const std::vector<ScreenMonitor> monitors = {
        {{0, 0, 1920, 1080}, false}, {{1920, 0, 1280, 1024}, true}, {{0, 1080, 768, 1366}, false}};
    const struct {
        const char* what;
        std::vector<ScreenMonitor> monitors;
        int pointerX, pointerY;
        ScreenArea place;
    } cases[] = {
        {"pointer on the first", monitors, 1900, 10, {760, 480, 400, 120}},
        {"pointer on the second", monitors, 1920, 1023, {2360, 452, 400, 120}},
        {"pointer on the turned third", monitors, 0, 2445, {184, 1703, 400, 120}},
        {"pointer in no monitor: the primary", monitors, 2500, 1050, {2360, 452, 400, 120}},
        {"no primary: the first", {{{1024, 0, 1024, 768}, false}}, 0, 0, {1336, 324, 400, 120}},
        {"a monitor smaller than the window: its corner", {{{640, 0, 320, 100}, false}}, 700, 50, {640, 0, 400, 120}},
        {"no monitor known", {}, 10, 10, {0, 0, 400, 120}},
    };
    for (const auto& c : cases) {
        const ScreenArea p = messageWindowPlace(layout, c.monitors, c.pointerX, c.pointerY);
        EXPECT_EQ(std::vector<int>({c.place.x, c.place.y, c.place.width, c.place.height}),
                  std::vector<int>({p.x, p.y, p.width, p.height}))
            << c.what;
    }
}

}  // namespace

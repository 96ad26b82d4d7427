// Pure rules for the start-up failure notice: the session bus address, text repair and escaping, line wrapping, the
// message window's layout and place.
#include "platform/x11/notice_rules.h"

#include <algorithm>
#include <cstdint>

namespace {

// Splits `text` at every `separator`; an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator)
{
    // Each separator closes one piece, so "a;;b" gives "a", "" and "b", and a trailing separator
    // gives a final empty piece.
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        // When no separator is left, substr takes everything from start to the end of the text.
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// A path as a D-Bus address value: bytes outside the optionally-escaped set as %XX.
std::string addressValue(const std::string& path)
{
    static const char kHex[] = "0123456789abcdef";
    std::string value;
    for (const unsigned char c : path) {
        // Only these bytes go through as they are; every other byte, including each byte of a
        // multi-byte character, is escaped.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain) {
            value += static_cast<char>(c);
        } else {
            value += '%';
            // High nibble first, then the low one: a space (0x20) becomes "%20".
            value += kHex[c >> 4];
            value += kHex[c & 0xf];
        }
    }
    return value;
}

// The code point of the well-formed UTF-8 sequence at text[i], and its length in `length`;
// -1 when the bytes there form none (overlong forms, surrogates and values past U+10FFFF included).
long decodeUtf8(const std::string& text, std::string::size_type i, int* length)
{
    const auto byte = [&](std::string::size_type k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int count;
    long point, minimum;
    // ASCII is a sequence of its own; continuation bytes 0x80–0xbf fall through to -1 as leads.
    if (lead < 0x80) {
        *length = 1;
        return lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        count = 2, point = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        count = 3, point = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        count = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    // A sequence cut short by the end of the text counts as malformed.
    if (i + count > text.size())
        return -1;
    for (int k = 1; k < count; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return -1;
        point = (point << 6) | (byte(i + k) & 0x3f);
    }
    // The minimum catches overlong forms, so e0 80 80 (0) fails; ed a0 80 decodes to 0xd800, a
    // surrogate, and fails too.
    if (point < minimum || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return -1;
    *length = count;
    return point;
}

}  // namespace

std::string sessionBusAddress(const std::string& environmentAddress, const std::string& runtimeDir,
                              bool runtimeBusIsSocket)
{
    std::string kept;
    for (const std::string& entry : split(environmentAddress, ';')) {
        // The method is the text before the first ':', or the whole entry when it has no colon.
        const std::string method = entry.substr(0, entry.find(':'));
        if (entry.empty() || method == "autolaunch")
            continue;
        // "autolaunch:;unix:path=/run/b" keeps only "unix:path=/run/b"; kept entries are rejoined
        // with ';' in their order.
        kept += (kept.empty() ? "" : ";") + entry;
    }
    if (!kept.empty())
        return kept;
    // A relative or empty runtimeDir never yields an address, even when its socket was found.
    if (runtimeBusIsSocket && !runtimeDir.empty() && runtimeDir[0] == '/')
        return "unix:path=" + addressValue(runtimeDir + "/" + kRuntimeBusName);
    return "";
}

std::string repairedUtf8(const std::string& text)
{
    std::string repaired;
    for (std::string::size_type i = 0; i < text.size();) {
        int length = 1;
        // On failure only the lead byte is replaced, and decoding resumes at the next byte: e2 82
        // at the end becomes two U+FFFD.
        if (decodeUtf8(text, i, &length) < 0) {
            repaired += "\xef\xbf\xbd";
            ++i;
        } else {
            repaired.append(text, i, length);
            i += length;
        }
    }
    return repaired;
}

std::string markupEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Quotes stay as they are; only the three characters that open or end markup are escaped.
std::string latin1ForCoreFont(const std::string& text)
{
    std::string latin1;
    for (std::string::size_type i = 0; i < text.size();) {
        int length = 1;
        // On malformed bytes length stays 1, so each such byte becomes one '?'; "é" (c3 a9)
        // becomes the single byte 0xe9.
        const long point = decodeUtf8(text, i, &length);
        if (point == '\t')
            latin1 += ' ';
        else if (point >= 0 && point <= 0xff)
            latin1 += static_cast<char>(point);
        else
            latin1 += '?';
        i += length;
    }
    return latin1;
}

std::vector<std::string> wrapLines(const std::string& text, int columns)
{
    // A zero or negative column count is taken as 1.
    const std::string::size_type width = std::max(columns, 1);
    std::string body = text;
    // Trailing line breaks are dropped first, so "a\n\n" gives the one line "a".
    while (!body.empty() && body.back() == '\n')
        body.pop_back();
    std::vector<std::string> lines;
    if (body.empty())
        return lines;
    for (std::string rest : split(body, '\n')) {
        const std::vector<std::string>::size_type before = lines.size();
        while (rest.size() > width) {
            // The space may sit at index width itself, just past the limit, since the line ends
            // before it.
            std::string::size_type cut = rest.rfind(' ', width);
            std::string::size_type next = cut;
            if (cut != std::string::npos)
                cut = rest.find_last_not_of(' ', cut);
            if (cut == std::string::npos) {
                cut = width;  // no space to break at: the word is cut
                next = width;
            } else {
                cut += 1;
                // Skips the run of spaces after the break. With width 10, "hello world again"
                // gives "hello", "world", "again".
                next = rest.find_first_not_of(' ', next);
            }
            lines.push_back(rest.substr(0, cut));
            rest = next == std::string::npos ? std::string() : rest.substr(next);
        }
        // On an all-space rest, find_last_not_of gives npos, and npos + 1 is 0, so everything is
        // erased.
        rest.erase(rest.find_last_not_of(' ') + 1);
        // Spaces left after the last break make no line of their own; an empty paragraph does.
        if (!rest.empty() || lines.size() == before)
            lines.push_back(rest);
    }
    return lines;
}

MessageLayout messageLayout(int lineCount, int longestLine, int charWidth, int lineHeight)
{
    constexpr int kMargin = 16, kGap = 14, kMinimumWidth = 240;
    MessageLayout layout;
    layout.lineHeight = lineHeight;
    layout.textLeft = kMargin;
    layout.textTop = kMargin;
    // The button is at least 80 pixels or six characters wide.
    layout.button.width = std::max(80, 6 * charWidth);
    layout.button.height = lineHeight + 12;
    // With 60 columns of 8 pixels: 480 + 32 = 512 pixels wide.
    layout.width = std::max({longestLine * charWidth + 2 * kMargin, layout.button.width + 2 * kMargin, kMinimumWidth});
    layout.button.x = (layout.width - layout.button.width) / 2;
    // With 3 lines of 14 pixels: 16 + 42 + 14 = 72, and the window's height is 72 + 26 + 16 = 114.
    layout.button.y = layout.textTop + lineCount * lineHeight + kGap;
    layout.height = layout.button.y + layout.button.height + kMargin;
    return layout;
}

bool insideBox(const WindowBox& box, int x, int y)
{
    // Half-open: the right and bottom edges fall outside.
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

ScreenArea messageWindowPlace(const MessageLayout& layout, const std::vector<ScreenMonitor>& monitors, int pointerX,
                              int pointerY)
{
    ScreenArea place{0, 0, layout.width, layout.height};
    const int at = monitorAt(monitors, pointerX, pointerY);
    // A negative index means no monitor is known.
    if (at < 0)
        return place;
    const ScreenArea& m = monitors[static_cast<std::size_t>(at)].area;
    // A 512-pixel window on a monitor at x 1920 and 1280 wide lands at 1920 + 384 = 2304.
    place.x = m.x + std::max(0, (m.width - layout.width) / 2);
    place.y = m.y + std::max(0, (m.height - layout.height) / 2);
    return place;
}

// The display layout's text form and comparison, and the keeper's messages.
#include "platform/x11/layout_rules.h"

#include <sstream>

// Writes space-separated numbers in the order decodeLayout reads them back: twelve screen fields
// ending in the CRTC count, then for each CRTC five fields, its output count and its outputs. For
// example, one CRTC with two outputs ends in "1 crtc mode x y rotation 2 o1 o2".
std::string encodeLayout(const DisplayLayout& layout)
{
    std::ostringstream out;
    out << layout.width << ' ' << layout.height << ' ' << layout.widthMm << ' ' << layout.heightMm << ' '
        << layout.primary << ' ' << (layout.videoMode ? 1 : 0) << ' ' << layout.modeWidth << ' ' << layout.modeHeight
        << ' ' << layout.dotClock << ' ' << layout.viewportX << ' ' << layout.viewportY << ' ' << layout.crtcs.size();
    for (const CrtcSetting& c : layout.crtcs) {
        out << ' ' << c.crtc << ' ' << c.mode << ' ' << c.x << ' ' << c.y << ' ' << c.rotation << ' '
            << c.outputs.size();
        for (unsigned long o : c.outputs) {
            out << ' ' << o;
        }
    }
    return out.str();
}

// Reads into a local layout and assigns *layout only after the whole line parsed, so a failed
// decode leaves the caller's layout untouched.
bool decodeLayout(const std::string& line, DisplayLayout* layout)
{
    // Counts beyond these are no display's: a damaged line must not make the reader allocate.
    constexpr size_t kMostCrtcs = 64, kMostOutputs = 64;
    std::istringstream in(line);
    DisplayLayout read;
    int videoMode = 0;
    size_t crtcs = 0;
    if (!(in >> read.width >> read.height >> read.widthMm >> read.heightMm >> read.primary >> videoMode >>
          read.modeWidth >> read.modeHeight >> read.dotClock >> read.viewportX >> read.viewportY >> crtcs) ||
        crtcs > kMostCrtcs) {
        return false;
    }
    // Any value other than 1, such as 2, reads as no video mode.
    read.videoMode = videoMode == 1;
    for (size_t i = 0; i < crtcs; ++i) {
        CrtcSetting c;
        size_t outputs = 0;
        if (!(in >> c.crtc >> c.mode >> c.x >> c.y >> c.rotation >> outputs) || outputs > kMostOutputs) {
            return false;
        }
        c.outputs.resize(outputs);
        for (unsigned long& o : c.outputs) {
            if (!(in >> o)) {
                return false;
            }
        }
        read.crtcs.push_back(c);
    }
    // A token left over after the last CRTC means the counts did not match the line, so the line
    // is refused.
    std::string rest;
    if (in >> rest) {
        return false;
    }
    *layout = read;
    return true;
}

static bool sameSetting(const CrtcSetting& a, const CrtcSetting& b)
{
    return a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation && a.outputs == b.outputs;
}

// The video mode is repaired only when both layouts have one. The screen size, the CRTCs and the
// primary output are compared on their own. The CRTCs are returned as indices into saved.crtcs,
// not as CRTC ids.
LayoutRepair layoutRepair(const DisplayLayout& saved, const DisplayLayout& now)
{
    LayoutRepair repair;
    repair.videoMode =
        saved.videoMode && now.videoMode &&
        (saved.modeWidth != now.modeWidth || saved.modeHeight != now.modeHeight || saved.dotClock != now.dotClock ||
         saved.viewportX != now.viewportX || saved.viewportY != now.viewportY);
    repair.screenSize = saved.width != now.width || saved.height != now.height;
    for (size_t i = 0; i < saved.crtcs.size(); ++i) {
        const CrtcSetting* current = nullptr;
        // There is no break, so if `now` lists one id twice, the last entry is the one compared.
        for (const CrtcSetting& c : now.crtcs) {
            if (c.crtc == saved.crtcs[i].crtc) {
                current = &c;
            }
        }
        // A CRTC that has gone (a card unplugged) cannot be set again.
        if (current != nullptr && !sameSetting(saved.crtcs[i], *current)) {
            repair.crtcs.push_back(i);
        }
    }
    repair.primary = saved.primary != now.primary;
    return repair;
}

// Lists the CRTCs whose scanned-out area would not fit a screen of width x height.
std::vector<unsigned long> crtcsOffBeforeShrink(const std::vector<CrtcShown>& shown, int width, int height)
{
    std::vector<unsigned long> off;
    for (const CrtcShown& c : shown) {
        // A 90 or 270 degree rotation swaps the mode's sides. For example, 1024x768 rotated 90 at
        // (0,0) spans 768 across and 1024 down, so it is turned off before a shrink to 1024x768.
        const bool turned = (c.rotation & (kRotate90 | kRotate270)) != 0;
        const int across = turned ? c.modeHeight : c.modeWidth;
        const int down = turned ? c.modeWidth : c.modeHeight;
        if (c.x + across > width || c.y + down > height) {
            off.push_back(c.crtc);
        }
    }
    return off;
}

// Only the first layout since the last undo is kept. For example, with desktop A, a switch to B
// and a read of B, `kept` stays A.
void keepLayoutBeforeSwitch(DisplayLayout& kept, bool& owed, const DisplayLayout& now)
{
    if (!owed) {
        kept = now;
    }
    owed = true;
}

namespace {

// Indexed by the KeeperNote value, so the order must match the enum and the letters in
// keeperLine's switch.
constexpr char kNoteLetter[] = {'L', 'R', 'T'};  // as KeeperNote counts

// Backslashes are doubled and newlines become "\n", so a text stays on one line of the
// newline-framed protocol.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Any other escaped character stands for itself (a backslash then "t" gives "t"). A lone trailing
// backslash is kept.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

void keeperLine(KeeperState& state, const std::string& line)
{
    if (line.empty()) {
        return;
    }
    // Skips the letter and the space keeperMessage puts after it; a bare letter gives an empty
    // text.
    const std::string text = line.size() > 2 ? line.substr(2) : "";
    switch (line[0]) {
    case 'L': {
        // A damaged layout is no reason to forget the last good one.
        DisplayLayout read;
        if (decodeLayout(text, &read)) {
            keepLayoutBeforeSwitch(state.layout, state.restoreLayout, read);
        }
        break;
    }
    case 'R':
        // With restoreLayout false, the next 'L' keeps its layout afresh instead of the older one.
        state.restoreLayout = false;
        break;
    case 'T':
        state.tellPlayer = unescaped(text);
        break;
    default:
        break;
    }
}

}  // namespace

std::string keeperMessage(KeeperNote note, const std::string& text)
{
    std::string line(1, kNoteLetter[static_cast<int>(note)]);
    if (!text.empty()) {
        line += ' ' + escaped(text);
    }
    return line + '\n';
}

// A line split across reads stays in `pending` until its newline arrives.
void keeperHeard(KeeperState& state, const std::string& bytes)
{
    state.pending += bytes;
    size_t end;
    while ((end = state.pending.find('\n')) != std::string::npos) {
        const std::string line = state.pending.substr(0, end);
        state.pending.erase(0, end + 1);
        keeperLine(state, line);
    }
}

bool tellPlayerAfterEnd(const KeeperState& state, bool stderrIsTerminal)
{
    return !state.tellPlayer.empty() && !stderrIsTerminal;
}

// The display's layout as the game found it (every monitor's mode and place, the primary monitor, the video mode)
// and the keeper's messages: pure values, text forms and comparisons, no X11.
#pragma once

#include <string>
#include <vector>

// What one CRTC (the part of the graphics card that drives a monitor) scans out.
struct CrtcSetting {
    unsigned long crtc = 0;              // its RandR id
    unsigned long mode = 0;              // RandR mode id, 0 while it drives nothing
    int x = 0, y = 0;                    // where its picture starts on the screen
    int rotation = 1;                    // RandR rotation and reflection bits (1: upright)
    std::vector<unsigned long> outputs;  // the outputs (monitors) it drives
};

// The display's layout: what the game must leave as it found it.
struct DisplayLayout {
    int width = 0, height = 0, widthMm = 0, heightMm = 0;  // the screen, pixels and millimetres
    std::vector<CrtcSetting> crtcs;                        // every CRTC, driving a monitor or not
    unsigned long primary = 0;                             // the primary output, 0 for none
    bool videoMode = false;                                // the server has XF86VidMode: the fields below hold
    int modeWidth = 0, modeHeight = 0, dotClock = 0;       // XF86VidMode's current mode
    int viewportX = 0, viewportY = 0;                      // and where its viewport starts
};

// The layout as one line of decimal numbers, without a line end.
std::string encodeLayout(const DisplayLayout& layout);
// Reads encodeLayout's line back; false, leaving `layout` as it was, when the line is damaged.
bool decodeLayout(const std::string& line, DisplayLayout* layout);

// What must change to bring the display from `now` back to `saved`.
struct LayoutRepair {
    bool videoMode = false;     // XF86VidMode's mode or viewport differs
    bool screenSize = false;    // the screen's size differs
    std::vector<size_t> crtcs;  // indices in saved.crtcs of the CRTCs that scan out something else
    bool primary = false;       // another output is primary
    bool needed() const
    {
        return videoMode || screenSize || !crtcs.empty() || primary;
    }
};
LayoutRepair layoutRepair(const DisplayLayout& saved, const DisplayLayout& now);

// RandR's rotation bits for a monitor turned a quarter either way (the glue checks them against RandR's).
inline constexpr int kRotate90 = 2, kRotate270 = 8;

// What a CRTC scans out now, for the screen to shrink around it.
struct CrtcShown {
    unsigned long crtc = 0;
    int x = 0, y = 0;                   // where its picture starts on the screen
    int modeWidth = 0, modeHeight = 0;  // its mode's size, as the mode is defined (unturned)
    int rotation = 1;                   // RandR rotation and reflection bits
};
// The CRTCs that must let go before the screen becomes width x height: those whose picture,
// at the size the monitor shows it (a monitor turned a quarter shows its mode's height across),
// would reach past the smaller screen, which the server then refuses.
std::vector<unsigned long> crtcsOffBeforeShrink(const std::vector<CrtcShown>& shown, int width, int height);

// The layout a mode switch is made away from, put back after it: `now`, the display as it is,
// unless one is still `owed` (a switch not yet seen undone, so the display may still show the
// game's mode): then the one kept from before that switch stays. `owed` is set either way.
void keepLayoutBeforeSwitch(DisplayLayout& kept, bool& owed, const DisplayLayout& now);

// What the game tells its keeper, the process that outlives it: a line each.
enum class KeeperNote {
    kSaveLayout,      // the game is about to switch the video mode: restore this layout if it ends first (unless
                      // an earlier one is not yet restored)
    kLayoutRestored,  // the game has put the layout back itself
    kTellPlayer,      // the game could not start: show the player these words once it has ended
};
// The line for one note, with its line end. Text may hold any bytes; line ends are escaped.
std::string keeperMessage(KeeperNote note, const std::string& text);

// What the keeper has heard so far.
struct KeeperState {
    bool restoreLayout = false;  // a layout was saved and not yet restored by the game
    DisplayLayout layout;        // the layout to put back: the first saved since the game last restored it
    std::string tellPlayer;      // the words for the player, "" for none
    std::string pending;         // the start of a line not yet complete
};
// Takes the next bytes the game sent, which may end in the middle of a line.
void keeperHeard(KeeperState& state, const std::string& bytes);

// Whether the keeper shows the player a failure after the game has ended: only when
// the game's standard error went to no terminal (a menu start), where nobody reads it.
bool tellPlayerAfterEnd(const KeeperState& state, bool stderrIsTerminal);

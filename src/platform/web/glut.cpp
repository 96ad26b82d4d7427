// GLUT in a browser tab: the page's canvas as the game's window, its WebGL context, the browser's frames as the
// main loop, and the page's keys, pointer, visibility and full screen as GLUT's callbacks.
//
// emscripten's own GLUT reports each pointer motion at the place before it, has no entry, window status or
// position callbacks, no pointer warp and no way to leave the browser's full screen; the game's calls reach
// these definitions instead.
#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keeper.h"
#include "platform/web/page.h"

namespace {

constexpr char kCanvas[] = "#canvas";

struct Callbacks {
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*idle)() = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passiveMotion)(int, int) = nullptr;
    void (*entry)(int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*keyboardUp)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*specialUp)(int, int, int) = nullptr;
    void (*windowStatus)(int) = nullptr;
};

struct Page {
    Callbacks on;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 0, height = 0;  // the canvas's drawing buffer, pixels
    bool reshapePending = true;
    bool redisplay = true;
    double pointerX = 0, pointerY = 0;  // canvas pixels
    bool pointerKnown = false;
    bool warpPending = false;
    double started = 0;
};

Page& page()
{
    static Page p;
    return p;
}

// The canvas's drawing buffer takes the size it is shown at, in the display's own pixels.
void fitCanvas()
{
    Page& p = page();
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(cssWidth * ratio + 0.5));
    const int height = std::max(1, static_cast<int>(cssHeight * ratio + 0.5));
    if (width != p.width || height != p.height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        p.width = width;
        p.height = height;
        p.reshapePending = true;
        p.redisplay = true;
    }
}

// From CSS pixels on the canvas to the drawing buffer's pixels.
double canvasScale()
{
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    return cssWidth > 0 ? page().width / cssWidth : 1.0;
}

int pointerXNow()
{
    return static_cast<int>(page().pointerX);
}

int pointerYNow()
{
    return static_cast<int>(page().pointerY);
}

// GLUT's special key for a key the browser names, 0 for none.
int specialKey(const char* key)
{
    static const struct {
        const char* name;
        int glut;
    } kKeys[] = {
        {"F1", GLUT_KEY_F1},          {"F2", GLUT_KEY_F2},          {"F3", GLUT_KEY_F3},
        {"F4", GLUT_KEY_F4},          {"F5", GLUT_KEY_F5},          {"F6", GLUT_KEY_F6},
        {"F7", GLUT_KEY_F7},          {"F8", GLUT_KEY_F8},          {"F9", GLUT_KEY_F9},
        {"F10", GLUT_KEY_F10},        {"F11", GLUT_KEY_F11},        {"F12", GLUT_KEY_F12},
        {"ArrowLeft", GLUT_KEY_LEFT}, {"ArrowUp", GLUT_KEY_UP},     {"ArrowRight", GLUT_KEY_RIGHT},
        {"ArrowDown", GLUT_KEY_DOWN}, {"PageUp", GLUT_KEY_PAGE_UP}, {"PageDown", GLUT_KEY_PAGE_DOWN},
        {"Home", GLUT_KEY_HOME},      {"End", GLUT_KEY_END},        {"Insert", GLUT_KEY_INSERT},
    };
    for (const auto& k : kKeys) {
        if (std::strcmp(key, k.name) == 0) {
            return k.glut;
        }
    }
    return 0;
}

// GLUT's character for a key the browser names, -1 for none: one ASCII character, or the
// keys that type a control character.
int characterKey(const char* key)
{
    if (key[0] != '\0' && key[1] == '\0' && static_cast<unsigned char>(key[0]) < 128) {
        return static_cast<unsigned char>(key[0]);
    }
    static const struct {
        const char* name;
        int character;
    } kKeys[] = {{"Tab", 9}, {"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Delete", 127}};
    for (const auto& k : kKeys) {
        if (std::strcmp(key, k.name) == 0) {
            return k.character;
        }
    }
    return -1;
}

// Keys the player keeps for the browser: reloading, its own full screen, its tools, and any
// shortcut with Control or Meta.
bool browsersOwn(const EmscriptenKeyboardEvent* e)
{
    return e->ctrlKey || e->metaKey || std::strcmp(e->key, "F5") == 0 || std::strcmp(e->key, "F11") == 0 ||
           std::strcmp(e->key, "F12") == 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    Page& p = page();
    if (browsersOwn(e)) {
        return EM_FALSE;
    }
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const int special = specialKey(e->key);
    if (special != 0) {
        auto* callback = down ? p.on.special : p.on.specialUp;
        if (callback != nullptr) {
            callback(special, pointerXNow(), pointerYNow());
        }
        return EM_TRUE;  // Tab, F1, F3, the arrows, Page Up and Down: the game's, not the browser's
    }
    const int character = characterKey(e->key);
    if (character < 0) {
        return EM_FALSE;
    }
    auto* callback = down ? p.on.keyboard : p.on.keyboardUp;
    if (callback != nullptr) {
        callback(static_cast<unsigned char>(character), pointerXNow(), pointerYNow());
    }
    return EM_TRUE;
}

// Whether the pointer is locked to the canvas now, as the page's document has it: the browser's
// notice of a change comes as an event of its own, after motion that already has the lock's meaning.
bool pointerLocked()
{
    EmscriptenPointerlockChangeEvent status{};
    return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive != 0;
}

// The pointer's new place: where the browser says, or under pointer lock, where the motion takes it.
void followPointer(const EmscriptenMouseEvent* e)
{
    Page& p = page();
    const double scale = canvasScale();
    if (pointerLocked()) {
        p.pointerX = std::clamp(p.pointerX + e->movementX * scale, 0.0, static_cast<double>(p.width - 1));
        p.pointerY = std::clamp(p.pointerY + e->movementY * scale, 0.0, static_cast<double>(p.height - 1));
    } else {
        p.pointerX = e->targetX * scale;
        p.pointerY = e->targetY * scale;
    }
    p.pointerKnown = true;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void*)
{
    Page& p = page();
    followPointer(e);
    auto* callback = e->buttons != 0 ? p.on.motion : p.on.passiveMotion;
    if (callback != nullptr) {
        callback(pointerXNow(), pointerYNow());
    }
    return EM_TRUE;
}

int glutButton(unsigned short button)
{
    switch (button) {
    case 0:
        return GLUT_LEFT_BUTTON;
    case 1:
        return GLUT_MIDDLE_BUTTON;
    default:
        return GLUT_RIGHT_BUTTON;
    }
}

EM_BOOL onMouseButton(int type, const EmscriptenMouseEvent* e, void*)
{
    Page& p = page();
    const bool locked = pointerLocked();
    if (!locked) {
        followPointer(e);
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down && !locked) {
        // The verb cursor moves by the pointer's motion; under lock the pointer cannot leave the
        // canvas. A press is a gesture, which the browser asks for.
        emscripten_request_pointerlock(kCanvas, EM_FALSE);
    }
    if (p.on.mouse != nullptr) {
        p.on.mouse(glutButton(e->button), down ? GLUT_DOWN : GLUT_UP, pointerXNow(), pointerYNow());
    }
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*)
{
    Page& p = page();
    if (p.on.mouse != nullptr && e->deltaY != 0) {
        // As X reports the wheel: a press and a release of button 4 (up) or 5 (down).
        const int button = e->deltaY < 0 ? 3 : 4;
        p.on.mouse(button, GLUT_DOWN, pointerXNow(), pointerYNow());
        p.on.mouse(button, GLUT_UP, pointerXNow(), pointerYNow());
    }
    return EM_TRUE;
}

EM_BOOL onCrossing(int type, const EmscriptenMouseEvent* e, void*)
{
    Page& p = page();
    if (pointerLocked()) {
        return EM_FALSE;
    }
    followPointer(e);
    if (p.on.entry != nullptr) {
        p.on.entry(type == EMSCRIPTEN_EVENT_MOUSEENTER ? GLUT_ENTERED : GLUT_LEFT);
    }
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*)
{
    fitCanvas();
    return EM_FALSE;
}

EM_BOOL onFullScreen(int, const EmscriptenFullscreenChangeEvent*, void*)
{
    fitCanvas();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    Page& p = page();
    if (p.on.windowStatus != nullptr) {
        p.on.windowStatus(e->hidden ? GLUT_HIDDEN : GLUT_FULLY_RETAINED);
    }
    p.redisplay = true;
    return EM_FALSE;
}

// One browser frame: what GLUT's loop does between two waits for events.
void frame()
{
    Page& p = page();
    fitCanvas();
    if (p.reshapePending) {
        p.reshapePending = false;
        if (p.on.reshape != nullptr) {
            p.on.reshape(p.width, p.height);
        } else {
            glViewport(0, 0, p.width, p.height);
        }
    }
    if (p.warpPending) {
        // As the X server does, a warp arrives as a passive motion to the place.
        p.warpPending = false;
        if (p.on.passiveMotion != nullptr) {
            p.on.passiveMotion(pointerXNow(), pointerYNow());
        }
    }
    if (p.on.idle != nullptr) {
        p.on.idle();
    }
    if (p.redisplay && p.on.display != nullptr) {
        p.redisplay = false;
        p.on.display();
    }
}

struct Timer {
    void (*callback)(int);
    int value;
};

void runTimer(void* data)
{
    Timer* t = static_cast<Timer*>(data);
    const Timer copy = *t;
    delete t;
    copy.callback(copy.value);
}

}  // namespace

bool pagePointer(int* x, int* y)
{
    if (!page().pointerKnown) {
        return false;
    }
    *x = pointerXNow();
    *y = pointerYNow();
    return true;
}

void pageSize(int* width, int* height)
{
    fitCanvas();
    *width = page().width;
    *height = page().height;
}

bool askPageFullScreen(bool on)
{
    // The whole page, not the canvas alone: the canvas then fills the screen and takes its shape.
    return EM_ASM_INT(
               {
                   Module.fullScreenWanted = $0 != 0;
                   if ($0 == 0) {
                       if (document.fullscreenElement) {
                           document.exitFullscreen().catch(function(){});
                       }
                       return 1;
                   }
                   if (document.fullscreenElement) {
                       return 1;
                   }
                   if (!(navigator.userActivation && navigator.userActivation.isActive)) {
                       return 0;
                   }
                   document.documentElement.requestFullscreen().catch(function(){});
                   return 1;
               },
               on ? 1 : 0) != 0;
}

extern "C" {

void glutInit(int*, char**)
{
    page().started = emscripten_get_now();
}

void glutInitDisplayMode(unsigned int) {}
void glutInitWindowSize(int, int) {}  // the canvas's size is the window's
void glutInitWindowPosition(int, int) {}

int glutCreateWindow(const char* title)
{
    Page& p = page();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas, as a window is: the picture's alpha does not show the page through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    p.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (p.context <= 0 || emscripten_webgl_make_context_current(p.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        // Nothing can be drawn: the game ends here, and the page says why.
        const std::string line = "Kelvarine: this browser gives the page no WebGL, which the game draws with\n";
        std::fputs(line.c_str(), stderr);
        keeperTellPlayer(line);
        emscripten_force_exit(1);
    }
    emscripten_set_window_title(title);
    fitCanvas();

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouseMove);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouseButton);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouseButton);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, onWheel);
    emscripten_set_mouseenter_callback(kCanvas, nullptr, EM_TRUE, onCrossing);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_TRUE, onCrossing);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onFullScreen);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    return 1;
}

void glutDestroyWindow(int)
{
    // The game destroys its one window only to end, and a page's program ends with it: the browser's
    // frames and the sound device's timer would otherwise keep it alive, and exit() would leave the
    // atexit handlers (the sound device's close) unrun and the page untold. Every quit key ends with
    // status 0.
    emscripten_cancel_main_loop();
    emscripten_force_exit(0);
}

void glutSetWindow(int) {}
void glutHideWindow() {}
void glutSetWindowTitle(const char* title)
{
    emscripten_set_window_title(title);
}

void glutDisplayFunc(void (*callback)())
{
    page().on.display = callback;
}
void glutReshapeFunc(void (*callback)(int, int))
{
    page().on.reshape = callback;
    page().reshapePending = true;
}
void glutIdleFunc(void (*callback)())
{
    page().on.idle = callback;
}
void glutMouseFunc(void (*callback)(int, int, int, int))
{
    page().on.mouse = callback;
}
void glutMotionFunc(void (*callback)(int, int))
{
    page().on.motion = callback;
}
void glutPassiveMotionFunc(void (*callback)(int, int))
{
    page().on.passiveMotion = callback;
}
void glutEntryFunc(void (*callback)(int))
{
    page().on.entry = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    page().on.keyboard = callback;
}
void glutKeyboardUpFunc(void (*callback)(unsigned char, int, int))
{
    page().on.keyboardUp = callback;
}
void glutSpecialFunc(void (*callback)(int, int, int))
{
    page().on.special = callback;
}
void glutSpecialUpFunc(void (*callback)(int, int, int))
{
    page().on.specialUp = callback;
}
void glutWindowStatusFunc(void (*callback)(int))
{
    page().on.windowStatus = callback;
}
// The canvas never moves under the pointer.
void glutPositionFunc(void (*)(int, int)) {}

void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value)
{
    emscripten_set_timeout(runTimer, milliseconds, new Timer{callback, value});
}

void glutPostRedisplay()
{
    page().redisplay = true;
}

// The browser shows the drawing buffer once the frame's code has returned.
void glutSwapBuffers() {}

void glutMainLoop()
{
    // The browser's frames drive the loop; a hidden tab gets none.
    emscripten_set_main_loop(frame, 0, EM_TRUE);
}

int glutGet(GLenum what)
{
    Page& p = page();
    switch (what) {
    case GLUT_WINDOW_WIDTH:
        return p.width;
    case GLUT_WINDOW_HEIGHT:
        return p.height;
    case GLUT_ELAPSED_TIME:
        return static_cast<int>(emscripten_get_now() - p.started);
    default:
        return 0;
    }
}

void glutSetCursor(int cursor)
{
    if (cursor == GLUT_CURSOR_NONE) {
        EM_ASM({ Module.canvas.style.cursor = 'none'; });
    } else {
        EM_ASM({ Module.canvas.style.cursor = 'default'; });
    }
}

void glutWarpPointer(int x, int y)
{
    // A page cannot move the player's pointer; the game's own place for it moves instead.
    Page& p = page();
    p.pointerX = x;
    p.pointerY = y;
    p.pointerKnown = true;
    p.warpPending = true;
}

void glutSetKeyRepeat(int) {}  // a held key arrives as repeated presses and one release
void glutIgnoreKeyRepeat(int) {}

// A page has no video modes: game mode never starts.
void glutGameModeString(const char*) {}
int glutEnterGameMode()
{
    return 0;
}
void glutLeaveGameMode() {}
int glutGameModeGet(GLenum)
{
    return 0;
}

void glutFullScreen()
{
    askPageFullScreen(true);
}
void glutLeaveFullScreen()
{
    askPageFullScreen(false);
}
void glutReshapeWindow(int, int) {}
void glutPositionWindow(int, int) {}

}  // extern "C"

// Program entry: command line, display check, window, game mode, start-up of textures and sound, callbacks, main loop.
#include <AL/alut.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "assets/asset_files.h"
#include "input/buttons.h"
#include "input/desktop.h"
#include "input/keyboard.h"
#include "input/noncharacter_keys.h"
#include "input/pointer.h"
#include "platform/asset_folder.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/focus_watch.h"
#include "platform/keeper.h"
#include "platform/key_repeat.h"
#include "platform/screen.h"
#include "platform/system_words.h"
#include "shell/command_line_rules.h"
#include "shell/frame.h"
#include "sound/device_watch_rules.h"
#include "sound/sound.h"
#include "world/window.h"

int main(int argc, char** argv)
{
    useStartingConsole();
    // Line-buffer standard output even into a pipe or file, so every console
    // line arrives as it is written, in order, whichever way it was printed.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    // Answered before anything opens: no window, no display connection, no sound device.
    const CommandLine commandLine = readCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLineAction::kShowUsage:
        std::cout << usageText(usageSystemEnd()) << std::flush;
        return 0;
    case CommandLineAction::kShowVersion:
        std::cout << versionText() << std::flush;
        return 0;
    case CommandLineAction::kRefuse:
        std::cerr << refusalText(commandLine) << std::flush;
        return 2;
    case CommandLineAction::kPlay:
        break;
    }
    // Before the first picture or sound is opened by its bare name.
    const char* const assetNames[] = {kImageFiles[0], kImageFiles[1], kImageFiles[2], kImageFiles[3],
                                      kImageFiles[4], kImageFiles[5], kSoundFiles[0], kSoundFiles[1]};
    static_assert(sizeof assetNames / sizeof assetNames[0] == kTextureCount + 2, "every asset file is named");
    useAssetFolder(assetNames, kTextureCount + 2);

    const char* displayVariable = std::getenv("DISPLAY");
    const std::string displayName =
        commandLine.displayGiven ? commandLine.display : std::string(displayVariable ? displayVariable : "");
    // First, while nothing is open: the keeper that puts the display back and tells the
    // player about a failed start, however the game ends.
    startKeeper(displayName);

    // freeglut opens the same display and would end with its own terse message.
    const std::string problem = prepareDisplay(displayName);
    if (!problem.empty()) {
        std::cerr << problem << std::flush;
        keeperTellPlayer(problem);
        return 1;
    }

    glutInit(&argc, argv);
    closeTrialConnection();
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_RGBA);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    audioDeviceOpened(alutInit(&argc, argv));
    window = glutCreateWindow("Kelvarine");
    // freeglut refuses to run a window without a display callback. When game
    // mode succeeds the game draws in the game-mode window and this one is
    // hidden; otherwise this one is the game's window and gets the real
    // callbacks below.
    glutDisplayFunc(displayBlank);
    takeScreen();
    glutSetCursor(GLUT_CURSOR_NONE);

    InitGL();
    openal_init();

    glutReshapeFunc(reshape);
    glutIdleFunc(Idle);
    glutDisplayFunc(display);
    glutMouseFunc(processMouse);
    glutPassiveMotionFunc(PassiveMouseFunc);
    glutMotionFunc(MovingMouseFunc);
    glutEntryFunc(EntryFunc);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(specialKeys);
    glutSpecialUpFunc(specialKeysUp);
    // A window moved under the pointer: the verb cursor goes where the pointer now is.
    glutPositionFunc(PositionFunc);
    glutWindowStatusFunc(WindowStatusFunc);
    useDetectableKeyRepeat();
    watchKeyboardFocus();
    // Sound that a sound server's restart took away comes back without a key.
    glutTimerFunc(kDeviceWatchPeriodMs, watchSoundDevice, 0);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glutMainLoop();
    return 0;
}

// The words the game uses for what only the system it runs on offers: the end of --help, what to do without sound.
#pragma once

// The end of --help after the options every system has: the system's own options and where
// to read more, each line ending in a line end (shell/command_line_rules.h's usageText).
const char* usageSystemEnd();
// What a player whose start found no sound device can do, said after the reason.
const char* noSoundAdvice();

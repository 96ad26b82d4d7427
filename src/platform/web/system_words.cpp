// A browser tab's words for --help and a start without sound.
#include "platform/system_words.h"

const char* usageSystemEnd()
{
    // A page has no command line: nothing of a system's own to add.
    return "";
}

const char* noSoundAdvice()
{
    return "connect or switch on speakers or headphones, let the browser play sound on this page, then load it "
           "again";
}

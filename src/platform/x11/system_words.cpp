// The X11 desktop's words for --help and a start without sound (platform/x11/display_rules).
#include "platform/system_words.h"

#include "platform/x11/display_rules.h"

const char* usageSystemEnd()
{
    return kX11UsageEnd;
}

const char* noSoundAdvice()
{
    return kX11NoSoundAdvice;
}

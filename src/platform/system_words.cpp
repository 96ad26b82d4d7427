// The X11 desktop's words for --help and a start without sound (platform/display_rules).
#include "platform/system_words.h"

#include "platform/display_rules.h"

const char* usageSystemEnd()
{
    return kX11UsageEnd;
}

const char* noSoundAdvice()
{
    return kX11NoSoundAdvice;
}

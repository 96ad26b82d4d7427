// Windows' words for --help and a start without sound (platform/windows/windows_rules).
#include "platform/system_words.h"

#include "platform/windows/windows_rules.h"

const char* usageSystemEnd()
{
    return kWindowsUsageEnd;
}

const char* noSoundAdvice()
{
    return kWindowsNoSoundAdvice;
}

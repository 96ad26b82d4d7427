// The display in a browser tab: the page is always there.
#include "platform/display.h"

std::string prepareDisplay(const std::string&)
{
    return "";
}

void closeTrialConnection() {}

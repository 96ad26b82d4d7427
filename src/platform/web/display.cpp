// The display in a browser tab: the page is always there.
#include "platform/display.h"

std::string displayProblem(const std::string&)
{
    return "";
}

void closeTrialConnection() {}

// Calls one notice function as the keeper does after a failed start, for the end-to-end tests: exit 0 when the call
// returns true.
#include <cstdio>
#include <string>

#include "platform/x11/message_window.h"
#include "platform/x11/notification.h"

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "notify" && argc == 4)
        return notifyDesktop(argv[2], argv[3]) ? 0 : 1;
    if (what == "window" && argc == 5)
        return showMessageWindow(argv[2], argv[3], argv[4]) ? 0 : 1;
    std::fprintf(stderr, "usage: notice_probe notify SUMMARY BODY | window DISPLAY TITLE TEXT\n");
    return 2;
}

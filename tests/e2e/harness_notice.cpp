// dunst on a private session bus, and its history read through dunstctl and jq.
#include "harness_notice.h"

#include <filesystem>
#include <fstream>

namespace e2e {

namespace fs = std::filesystem;

// Gives up at the first missing program, naming only that one; later failures return null after
// setting `why`, and the destructor stops whatever had already been started.
std::unique_ptr<NotificationDaemon> NotificationDaemon::dunst(const XServer& x, std::string* why)
{
    for (const char* program : {"/usr/bin/dunst", "/usr/bin/dunstctl", "/usr/bin/dbus-send", "/usr/bin/jq"})
        if (!fs::exists(program)) {
            *why = std::string(program) + " is not installed";
            return nullptr;
        }
    std::unique_ptr<NotificationDaemon> d(new NotificationDaemon);
    d->bus_ = startSessionBus(d->dir_, &d->address_, why);
    // Without a bus of its own there is nothing for dunst to register on, so bring-up ends here.
    if (!d->bus_)
        return nullptr;
    // Nothing of the machine's own configuration: the format the checks read, markup on,
    // and no timeout, so a notification stays until the test closes it.
    fs::create_directories(d->dir_.file("config/dunst"));
    std::ofstream(d->dir_.file("config/dunst/dunstrc")) << "[global]\n"
                                                           "    markup = full\n"
                                                           "    format = \"<b>%s</b>\\n%b\"\n"
                                                           "    history_length = 20\n"
                                                           "[urgency_low]\n    timeout = 0\n"
                                                           "[urgency_normal]\n    timeout = 0\n"
                                                           "[urgency_critical]\n    timeout = 0\n";
    // DISPLAY points dunst at the test's X server, and XDG_CONFIG_HOME makes it read the dunstrc
    // written above rather than the machine's.
    d->dunst_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/dunst"},
                                          environmentWith({{"DISPLAY", x.display()},
                                                           {"DBUS_SESSION_BUS_ADDRESS", d->address_},
                                                           {"XDG_CONFIG_HOME", d->dir_.file("config")},
                                                           {"XDG_RUNTIME_DIR", d->dir_.path()},
                                                           {"HOME", d->dir_.path()}},
                                                          {"WAYLAND_DISPLAY"}),
                                          d->dir_.path(), d->dir_.file("dunst.out"), d->dir_.file("dunst.err"));
    // Starts nonzero so that a dunst that exits before ever answering, or a wait that times out,
    // ends in the failure below.
    int status = 1;
    waitUntil(
        [&] {
            // is-paused succeeds only once dunst answers on the private bus.
            d->dunstctl("is-paused", &status);
            return status == 0 || !d->dunst_->running();
        },
        15);
    if (status != 0) {
        *why = "dunst did not come up on its bus: " + d->logs();
        return nullptr;
    }
    return d;
}

// dunst is stopped before the bus it is registered on.
NotificationDaemon::~NotificationDaemon()
{
    if (dunst_)
        dunst_->stop();
    if (bus_)
        bus_->stop();
}

std::string NotificationDaemon::dunstctl(const std::string& arguments, int* status) const
{
    // Only the address is quoted; `arguments` go to the shell as they are, which lets history()
    // pass a pipe into jq.
    return shell("DBUS_SESSION_BUS_ADDRESS=" + quote(address_) + " dunstctl " + arguments + " 2>/dev/null", status);
}

std::vector<Notification> NotificationDaemon::history() const
{
    // Closing first moves anything still shown into the history, so it is read too.
    dunstctl("close-all");
    // Four NUL-ended fields per notification: no text a notification may hold can split them.
    const std::string fields =
        dunstctl("history | jq -j '.data[0][] | (.appname.data, \"\\u0000\", .summary.data, \"\\u0000\", .body.data, "
                 "\"\\u0000\", .message.data, \"\\u0000\")'");
    std::vector<std::string> values;
    // Each NUL ends one value, and anything after the last NUL is dropped: "a\0b\0c" gives {"a",
    // "b"}.
    for (std::string::size_type start = 0, end; (end = fields.find('\0', start)) != std::string::npos; start = end + 1)
        values.push_back(fields.substr(start, end - start));
    std::vector<Notification> notifications;
    // A trailing group of fewer than four values, from output cut short, makes no notification.
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4)
        notifications.push_back({values[i], values[i + 1], values[i + 2], values[i + 3]});
    return notifications;
}

std::string NotificationDaemon::logs() const
{
    return readFile(dir_.file("dunst.err"));
}

std::string shownText(const std::string& markup)
{
    std::string text;
    // A tag runs from '<' to the next '>', and an unclosed '<' drops the rest of the text; only
    // the five listed entities are replaced, and any other '&' stays as it is. For example,
    // "<b>a&amp;b</b>\nc" gives "a&b\nc".
    for (std::string::size_type i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            const std::string::size_type close = markup.find('>', i);
            i = close == std::string::npos ? markup.size() : close + 1;
            continue;
        }
        bool entity = false;
        for (const auto& [name, character] : {std::pair<const char*, char>{"&lt;", '<'},
                                              {"&gt;", '>'},
                                              {"&amp;", '&'},
                                              {"&quot;", '"'},
                                              {"&apos;", '\''}})
            if (markup.compare(i, std::char_traits<char>::length(name), name) == 0) {
                text += character;
                i += std::char_traits<char>::length(name);
                entity = true;
                break;
            }
        if (!entity)
            text += markup[i++];
    }
    return text;
}

}  // namespace e2e

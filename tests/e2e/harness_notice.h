// End-to-end harness for what reaches a player outside the game: a real notification daemon (dunst) and its history.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// One notification as dunst keeps it: what was sent, and the markup dunst shows
// (its format "<b>%s</b>\n%b", markup on).
struct Notification {
    std::string appName, summary, body, message;
};

// dunst 1.9 on an X server, on a session bus of its own, with a configuration of the
// test's own. Everything it started ends with it.
class NotificationDaemon {
  public:
    // Null, with `why`, if dunst is not installed or did not take the notification
    // service's name on its bus.
    static std::unique_ptr<NotificationDaemon> dunst(const XServer& x, std::string* why);
    ~NotificationDaemon();
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;

    // DBUS_SESSION_BUS_ADDRESS for a client of this daemon.
    const std::string& busAddress() const
    {
        return address_;
    }
    // Closes whatever dunst shows, which moves it into its history, and returns that
    // history (dunstctl history), newest first.
    std::vector<Notification> history() const;
    // dunst's own standard error, for a failure message.
    std::string logs() const;

  private:
    NotificationDaemon() = default;
    std::string dunstctl(const std::string& arguments, int* status = nullptr) const;

    TempDir dir_;
    std::string address_;
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> dunst_;
};

// What a player reads of dunst's markup: the tags gone, &lt; &gt; &amp; &quot; &apos; as characters.
std::string shownText(const std::string& markup);

}  // namespace e2e

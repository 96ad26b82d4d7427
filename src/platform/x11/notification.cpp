// A start-up failure as a desktop notification: one Notify call to the notification service on the session bus,
// through libdbus loaded at run time.
#include "platform/x11/notification.h"

// Of D-Bus's header only its types and constants are used: its functions are looked up in the library.
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/x11/notice_rules.h"

namespace {

// ---- libdbus, loaded only where a notification is sent ----

// Every libdbus function the notification calls. Only a failed start sends one, so the game does not link libdbus:
// that would load it, and libsystemd, libgcrypt, libzstd, liblz4, liblzma and libcap with it, into every start.
#define KELVARINE_DBUS_FUNCTIONS(X)                                                                                    \
    X(dbus_connection_close)                                                                                           \
    X(dbus_connection_open_private)                                                                                    \
    X(dbus_connection_send_with_reply_and_block)                                                                       \
    X(dbus_connection_set_exit_on_disconnect)                                                                          \
    X(dbus_connection_unref)                                                                                           \
    X(dbus_error_free)                                                                                                 \
    X(dbus_error_init)                                                                                                 \
    X(dbus_message_get_args)                                                                                           \
    X(dbus_message_iter_append_basic)                                                                                  \
    X(dbus_message_iter_close_container)                                                                               \
    X(dbus_message_iter_get_arg_type)                                                                                  \
    X(dbus_message_iter_get_basic)                                                                                     \
    X(dbus_message_iter_get_element_type)                                                                              \
    X(dbus_message_iter_init)                                                                                          \
    X(dbus_message_iter_init_append)                                                                                   \
    X(dbus_message_iter_next)                                                                                          \
    X(dbus_message_iter_open_container)                                                                                \
    X(dbus_message_iter_recurse)                                                                                       \
    X(dbus_message_new_method_call)                                                                                    \
    X(dbus_message_unref)

// The functions of one loaded libdbus, each named as in D-Bus's header.
struct LibDbus {
#define KELVARINE_DBUS_SLOT(name) decltype(&::name) name = nullptr;
    KELVARINE_DBUS_FUNCTIONS(KELVARINE_DBUS_SLOT)
#undef KELVARINE_DBUS_SLOT
};

// Loads libdbus (its ABI's soname, as the runtime package installs it) and finds every function into `d`; false when
// the library or one of the functions is missing. The library stays loaded: the process that notifies ends soon after.
bool loadLibDbus(LibDbus* d)
{
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    bool found = true;
#define KELVARINE_DBUS_FIND(name)                                                                                      \
    d->name = reinterpret_cast<decltype(d->name)>(dlsym(library, #name));                                              \
    found = found && d->name != nullptr;
    KELVARINE_DBUS_FUNCTIONS(KELVARINE_DBUS_FIND)
#undef KELVARINE_DBUS_FIND
    return found;
}

// ---- The exchange with the bus ----

// How long the whole exchange with the bus may take: a hung bus must not hold the player's desktop.
constexpr std::chrono::milliseconds kBusPatience{2500};

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 1));
}

// Sends `call` and waits for its reply until `deadline`; null on an error reply, a timeout or a lost bus.
DBusMessage* callBus(const LibDbus& d, DBusConnection* bus, DBusMessage* call, Clock::time_point deadline)
{
    DBusError error;
    d.dbus_error_init(&error);
    DBusMessage* reply = d.dbus_connection_send_with_reply_and_block(bus, call, millisecondsLeft(deadline), &error);
    d.dbus_message_unref(call);
    d.dbus_error_free(&error);
    return reply;
}

DBusMessage* notificationsCall(const LibDbus& d, const char* method)
{
    return d.dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", method);
}

// Whether the service takes the body as markup (its "body-markup" capability).
bool bodyIsMarkup(const LibDbus& d, DBusConnection* bus, Clock::time_point deadline)
{
    DBusMessage* reply = callBus(d, bus, notificationsCall(d, "GetCapabilities"), deadline);
    if (reply == nullptr)
        return false;
    bool markup = false;
    DBusMessageIter args, item;
    if (d.dbus_message_iter_init(reply, &args) && d.dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY &&
        d.dbus_message_iter_get_element_type(&args) == DBUS_TYPE_STRING) {
        d.dbus_message_iter_recurse(&args, &item);
        for (; d.dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING; d.dbus_message_iter_next(&item)) {
            const char* capability = nullptr;
            d.dbus_message_iter_get_basic(&item, &capability);
            markup = markup || std::strcmp(capability, "body-markup") == 0;
        }
    }
    d.dbus_message_unref(reply);
    return markup;
}

// Sends Notify; true when the service answered with a notification id.
bool sendNotify(const LibDbus& d, DBusConnection* bus, const std::string& summary, const std::string& body,
                Clock::time_point deadline)
{
    DBusMessage* call = notificationsCall(d, "Notify");
    if (call == nullptr)
        return false;
    const char* appName = "Kelvarine";
    const char* appIcon = "kelvarine";
    const char* summaryText = summary.c_str();
    const char* bodyText = body.c_str();
    const dbus_uint32_t replacesId = 0;
    const dbus_int32_t expireTimeout = -1;
    DBusMessageIter args, actions, hints;
    d.dbus_message_iter_init_append(call, &args);
    const bool built =
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replacesId) &&
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appIcon) &&
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText) &&
        d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions) &&
        d.dbus_message_iter_close_container(&args, &actions) &&
        d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
        d.dbus_message_iter_close_container(&args, &hints) &&
        d.dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expireTimeout);
    if (!built) {
        d.dbus_message_unref(call);
        return false;
    }
    DBusMessage* reply = callBus(d, bus, call, deadline);
    if (reply == nullptr)
        return false;
    dbus_uint32_t id = 0;
    DBusError error;
    d.dbus_error_init(&error);
    const bool answered = d.dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    d.dbus_error_free(&error);
    d.dbus_message_unref(reply);
    return answered;
}

}  // namespace

bool notifyDesktop(const std::string& summary, const std::string& body)
{
    const char* environmentAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime = runtimeDir != nullptr ? runtimeDir : "";
    struct stat socketStatus {};
    const bool runtimeBusIsSocket = !runtime.empty() &&
                                    stat((runtime + "/" + kRuntimeBusName).c_str(), &socketStatus) == 0 &&
                                    S_ISSOCK(socketStatus.st_mode);
    const std::string address =
        sessionBusAddress(environmentAddress != nullptr ? environmentAddress : "", runtime, runtimeBusIsSocket);
    if (address.empty())
        return false;
    LibDbus d;
    if (!loadLibDbus(&d))
        return false;

    const Clock::time_point deadline = Clock::now() + kBusPatience;
    DBusError error;
    d.dbus_error_init(&error);
    DBusConnection* bus = d.dbus_connection_open_private(address.c_str(), &error);
    d.dbus_error_free(&error);
    if (bus == nullptr)
        return false;
    d.dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // Registering by hand (Hello) keeps to the deadline; dbus_bus_register would wait 25 s on a hung bus.
    DBusMessage* welcome =
        callBus(d, bus, d.dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"),
                deadline);
    bool shown = false;
    if (welcome != nullptr) {
        d.dbus_message_unref(welcome);
        const std::string text = repairedUtf8(body);
        shown = sendNotify(d, bus, repairedUtf8(summary), bodyIsMarkup(d, bus, deadline) ? markupEscaped(text) : text,
                           deadline);
    }
    d.dbus_connection_close(bus);
    d.dbus_connection_unref(bus);
    return shown;
}

// How a Zintok program starts its toolkit on today's desktops: the display system, whole scales.
#include "desktop/toolkit_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

namespace toolkit_start {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A plain decimal number ("2", "1.5", ".75"), read the same in every locale.
bool ParseFactor(const std::string& text, double& value) {
    const std::string s = Trimmed(text);
    double whole = 0, fraction = 0, weight = 0.1;
    bool digits = false, point = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                fraction += (c - '0') * weight;
                weight /= 10;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    value = whole + fraction;
    return digits && value > 0 && value < 1000;
}

bool RoundFactor(double factor, const std::string& policy, long& rounded) {
    const std::string p = Lower(policy);
    double r;
    if (p.empty() || p == "round")
        r = std::floor(factor + 0.5);
    else if (p == "roundpreferfloor")
        r = std::ceil(factor - 0.5);
    else if (p == "ceil")
        r = std::ceil(factor);
    else if (p == "floor")
        r = std::floor(factor);
    else if (p == "passthrough")
        return false;
    else
        r = std::floor(factor + 0.5); // an unknown policy: the toolkit then rounds as we ask, Round
    rounded = r < 1 ? 1 : static_cast<long>(r);
    return true;
}

} // namespace

bool X11SocketPresent(const std::string& display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true; // a remote server: only connecting would tell
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    struct stat st {};
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string PlatformOrder(const Session& session) {
    if (!session.platform.empty())
        return {}; // the player's, or the desktop's, choice
    const bool wayland = !session.waylandDisplay.empty() || Lower(session.sessionType) == "wayland";
    if (!wayland)
        return {};
    // Through XWayland the game's window is centred and the help viewer opens beside it; a
    // Wayland program can place neither. Native Wayland is the way when no X server is there,
    // and on a scaled screen where the compositor would enlarge the X11 window by itself, which
    // smears the key faces and the text: there, native Wayland draws them sharp at its scale.
    if (session.display.empty() || !session.x11SocketPresent)
        return "wayland;xcb";
    if (session.waylandScale > 1 && session.x11Scale > 0 && session.x11Scale < session.waylandScale)
        return "wayland;xcb";
    return "xcb;wayland";
}

namespace {

struct Outputs {
    int scale = 0;
    std::vector<wl_output*> bound;
};

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {}
void OnOutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void* data, wl_output*, int32_t factor) {
    auto* outputs = static_cast<Outputs*>(data);
    outputs->scale = factor > outputs->scale ? factor : outputs->scale;
}
void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    OnOutputName, OnOutputDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2)
        return;
    auto* output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &kOutputListener, data);
    static_cast<Outputs*>(data)->bound.push_back(output);
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

} // namespace

int WaylandOutputScale() {
    // A connection of our own, closed again before the toolkit makes its own.
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return 0;
    Outputs outputs;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &outputs);
    // The first round trip brings the outputs, the second their scales.
    const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    for (wl_output* output : outputs.bound)
        wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered ? (outputs.scale > 0 ? outputs.scale : 1) : 0;
}

int X11ResourceScale() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        if (c != nullptr)
            xcb_disconnect(c);
        return 0;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::string resources;
    if (screen != nullptr) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                                    XCB_ATOM_STRING, 0, 1 << 16),
                                   nullptr);
        if (reply != nullptr) {
            resources.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return ResourceScale(resources);
}

int ResourceScale(const std::string& resources) {
    size_t at = 0;
    while (at < resources.size()) {
        const size_t end = std::min(resources.find('\n', at), resources.size());
        const std::string line = resources.substr(at, end - at);
        at = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        double dpi = 0;
        long scale = 1;
        if (ParseFactor(line.substr(colon + 1), dpi) && RoundFactor(dpi / 96, "", scale))
            return static_cast<int>(scale);
    }
    return 1;
}

std::string RoundScaleFactors(const std::string& spec, const std::string& policy) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = spec.find(';', start);
        std::string entry = spec.substr(start, end == std::string::npos ? end : end - start);
        const size_t equals = entry.rfind('=');
        const std::string name = equals == std::string::npos ? "" : entry.substr(0, equals + 1);
        const std::string factorText =
            equals == std::string::npos ? entry : entry.substr(equals + 1);
        double factor = 0;
        long rounded = 0;
        if (ParseFactor(factorText, factor) && RoundFactor(factor, policy, rounded))
            entry = name + std::to_string(rounded);
        out += entry;
        if (end == std::string::npos)
            break;
        out += ';';
        start = end + 1;
    }
    return out;
}

std::string NoDisplayReason(const Session& session, bool waylandPluginMissing,
                            bool x11PluginMissing) {
    const bool wayland = !session.waylandDisplay.empty();
    const bool x11 = !session.display.empty();
    if (!wayland && !x11)
        return "Neither WAYLAND_DISPLAY nor DISPLAY is set: start it from a desktop session.";
    std::string x;
    if (!x11)
        x = "no X server (XWayland) runs for this session";
    else if (x11PluginMissing)
        x = "Qt's X11 support is not installed (the package qt6-qpa-plugins)";
    else
        x = "the X server at DISPLAY=" + session.display + " did not answer";
    if (!wayland)
        return Capitalised(x) + ".";
    if (waylandPluginMissing)
        return Capitalised(x) + ", and Qt's Wayland support is not installed: install the package "
                                "qt6-wayland.";
    return "The Wayland compositor at WAYLAND_DISPLAY=" + session.waylandDisplay +
           " did not answer, and " + x + ".";
}

} // namespace toolkit_start

namespace {

using toolkit_start::Session;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What the choice looks at; the servers themselves are asked only where the answer matters.
Session ThisSession(bool askServers) {
    Session s{Env("QT_QPA_PLATFORM"),
              Env("WAYLAND_DISPLAY"),
              Env("DISPLAY"),
              Env("XDG_SESSION_TYPE"),
              false,
              0,
              0};
    s.x11SocketPresent = !s.display.empty() && toolkit_start::X11SocketPresent(s.display);
    // A compositor that handed over a connected socket (WAYLAND_SOCKET) leaves it to the toolkit.
    if (askServers && s.platform.empty() && !s.waylandDisplay.empty() && s.x11SocketPresent &&
        Env("WAYLAND_SOCKET").empty()) {
        s.waylandScale = toolkit_start::WaylandOutputScale();
        if (s.waylandScale > 1)
            s.x11Scale = toolkit_start::X11ResourceScale();
    }
    return s;
}

struct StartState {
    std::string programName;
    QtMessageHandler previous = nullptr;
    bool waylandPluginMissing = false;
    bool x11PluginMissing = false;
};

StartState& State() {
    static StartState state;
    return state;
}

// A player who started the program from a menu sees no terminal: the desktop's notifications
// are where such news goes, when there is a session bus to carry it.
void Notify(const std::string& summary, const std::string& body) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Zintok") << 0u << QStringLiteral("org.zintok.Zintok")
         << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
         << QVariantMap() << -1;
    bus.call(call, QDBus::Block, 2000);
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    StartState& state = State();
    if (type == QtWarningMsg &&
        text.contains(QLatin1String("Could not find the Qt platform plugin"))) {
        state.waylandPluginMissing |= text.contains(QLatin1String("\"wayland\""));
        state.x11PluginMissing |= text.contains(QLatin1String("\"xcb\""));
    }
    if (type == QtFatalMsg && text.contains(QLatin1String("Qt platform plugin"))) {
        // The toolkit would abort, and a player would see nothing happen: say why, and end.
        const std::string summary = state.programName + " cannot open its window";
        const std::string reason = toolkit_start::NoDisplayReason(
            ThisSession(false), state.waylandPluginMissing, state.x11PluginMissing);
        std::fprintf(stderr, "%s: %s\n", summary.c_str(), reason.c_str());
        std::fflush(stderr);
        Notify(summary, reason);
        _exit(1);
    }
    if (state.previous != nullptr)
        state.previous(type, context, text);
}

} // namespace

void ChooseToolkit(const char* programName) {
    // Key faces and dialog units are pixel art: a screen scaled by a fraction (150 %) gets the
    // nearest whole number of device pixels per pixel, so no face pixel is smeared or drawn at
    // two sizes. QT_SCALE_FACTOR_ROUNDING_POLICY still lets the player choose otherwise.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The toolkit takes the factors the environment sets as they are; round them the same way.
    const std::string policy = Env("QT_SCALE_FACTOR_ROUNDING_POLICY");
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        const std::string spec = Env(name);
        if (!spec.empty())
            qputenv(name,
                    QByteArray::fromStdString(toolkit_start::RoundScaleFactors(spec, policy)));
    }

    const std::string order = toolkit_start::PlatformOrder(ThisSession(true));
    if (!order.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(order));

    StartState& state = State();
    state.programName = programName != nullptr ? programName : "Zintok";
    if (state.previous == nullptr)
        state.previous = qInstallMessageHandler(&OnToolkitMessage);
}

} // namespace desktop

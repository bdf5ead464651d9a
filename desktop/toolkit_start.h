// How a Zintok program starts its toolkit on today's desktops: the display system, whole scales.
#pragma once

#include <string>

namespace desktop {

// Called before the toolkit starts, by the game and by the help viewer, which inherits the
// game's choice through the environment:
// - on a Wayland session where the player chose no platform (QT_QPA_PLATFORM), the X11 plugin
//   through XWayland first, and the native Wayland plugin first when no X server is there or
//   when the compositor would enlarge the X11 window itself (a scaled screen whose X server does
//   not tell X11 programs to draw larger), which blurs it;
// - scale factors set in the environment (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) rounded to
//   whole numbers as the toolkit rounds a screen's own, unless QT_SCALE_FACTOR_ROUNDING_POLICY
//   asks for another rounding;
// - when no platform plugin can open a window, the reason on standard error and as a desktop
//   notification, and exit status 1, instead of the toolkit's silent abort.
// programName is the name the player knows, for that message.
void ChooseToolkit(const char* programName);

namespace toolkit_start {

// What the choice looks at, read from the environment.
struct Session {
    std::string platform;       // QT_QPA_PLATFORM
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string display;        // DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
    bool x11SocketPresent; // DISPLAY names a local X server whose socket exists, or a remote one
    int waylandScale;      // the largest scale of the compositor's outputs; 0 when unknown
    int x11Scale;          // Xft.dpi / 96, rounded, as the X server tells its programs
};

// The platform plugins to try, in order ("xcb;wayland"), or "" to leave the choice to the toolkit.
std::string PlatformOrder(const Session& session);

// True when DISPLAY names a remote X server, or a local one whose socket file exists.
bool X11SocketPresent(const std::string& display);

// The largest scale of the outputs of the Wayland compositor that WAYLAND_DISPLAY names; 0 when
// it cannot be asked.
int WaylandOutputScale();

// Xft.dpi of the X server that DISPLAY names, as a whole scale of 96 dpi; 1 without it, 0 when the
// server cannot be asked.
int X11ResourceScale();

// The whole scale that the Xft.dpi line of X resources (as in RESOURCE_MANAGER) tells, the way the
// toolkit rounds it; 1 without such a line.
int ResourceScale(const std::string& resources);

// A QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS value ("1.5", "DP-1=1.5;HDMI-1=1", "1.25;2") with
// every factor rounded as policy says (a QT_SCALE_FACTOR_ROUNDING_POLICY value; empty means
// Round), never below 1. PassThrough, and entries that are not numbers, stay as they are.
std::string RoundScaleFactors(const std::string& spec, const std::string& policy);

// The text that tells the player why no window can open, from the session and the plugins the
// toolkit could not find.
std::string NoDisplayReason(const Session& session, bool waylandPluginMissing,
                            bool x11PluginMissing);

} // namespace toolkit_start

} // namespace desktop

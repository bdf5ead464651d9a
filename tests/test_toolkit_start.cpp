// How the programs start the toolkit: the display system on a Wayland session, whole scale
// factors, and the words for a session where no window can open.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "desktop/toolkit_start.h"

using desktop::toolkit_start::NoDisplayReason;
using desktop::toolkit_start::PlatformOrder;
using desktop::toolkit_start::RoundScaleFactors;
using desktop::toolkit_start::Session;
using desktop::toolkit_start::X11SocketPresent;

// Each Session row is read in field order: a platform already chosen, the Wayland display, the X
// display, the session type, whether the X socket was found, the compositor's scale and the scale
// X11 programs are told. An empty order leaves the choice to the toolkit. XWayland leads unless
// its socket is gone or both scales are known and differ: compositor 3 with X11 told 2 gives
// wayland;xcb, while 2 with 0 keeps xcb;wayland.
TEST(ToolkitPlatform, XWaylandFirstOnAWaylandSessionNativeWhenNoXServerIsThere) {
    const struct {
        const char* what;
        Session session;
        std::string order;
    } cases[] = {
        {"an X11 session: the toolkit's own choice", {"", "", ":0", "x11", true, 1, 1}, ""},
        {"no desktop at all", {"", "", "", "", false, 1, 1}, ""},
        {"Wayland with XWayland", {"", "wayland-0", ":0", "wayland", true, 1, 1}, "xcb;wayland"},
        {"Wayland, no session type", {"", "wayland-0", ":1", "", true, 1, 1}, "xcb;wayland"},
        {"Wayland without XWayland", {"", "wayland-0", "", "wayland", false, 1, 1}, "wayland;xcb"},
        {"Wayland, its X socket gone", {"", "wayland-0", ":5", "wayland", false, 1, 1}, "wayland;xcb"},
        {"a Wayland session type alone", {"", "", ":0", "Wayland", true, 1, 1}, "xcb;wayland"},
        {"the player's choice stands", {"wayland", "wayland-0", ":0", "wayland", true, 1, 1}, ""},
        {"the desktop's list stands", {"wayland;xcb", "wayland-0", ":0", "", true, 1, 1}, ""},
        // A scaled screen: X11 programs told to draw larger stay on XWayland; else the compositor
        // would enlarge the window by itself, and native Wayland draws it sharp.
        {"twice, X11 told so", {"", "wayland-0", ":0", "wayland", true, 2, 2}, "xcb;wayland"},
        {"twice, X11 not told", {"", "wayland-0", ":0", "wayland", true, 2, 1}, "wayland;xcb"},
        {"three times, X11 told twice", {"", "wayland-0", ":0", "wayland", true, 3, 2}, "wayland;xcb"},
        {"scaled, X server not asked", {"", "wayland-0", ":0", "wayland", true, 2, 0}, "xcb;wayland"},
        {"compositor not asked", {"", "wayland-0", ":0", "wayland", true, 0, 0}, "xcb;wayland"},
    };
    // The trace labels any failure with its row's description, so one loop can carry every row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlatformOrder(c.session), c.order);
    }
}

// Whether a local server's socket is there is tried with real servers by wayland.desktops.
TEST(ToolkitPlatform, AnXServerIsThereWhenItsSocketIsOrItIsRemote) {
    // A host before the colon counts as present without a local check; empty, non-numeric and bare
    // "unix:" names count as absent.
    EXPECT_TRUE(X11SocketPresent("remote.example:0"));
    EXPECT_FALSE(X11SocketPresent(""));
    EXPECT_FALSE(X11SocketPresent("nonsense"));
    EXPECT_FALSE(X11SocketPresent(":x"));
    EXPECT_FALSE(X11SocketPresent("unix:"));
    // Steps up from display 70 to the first number with no socket file in /tmp/.X11-unix, so the
    // checks below name a server that cannot be running here.
    int n = 70;
    while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0)
        ++n;
    EXPECT_FALSE(X11SocketPresent(":" + std::to_string(n)));
    // The same absent number, written with the unix: prefix and a screen suffix, must also read as
    // absent.
    EXPECT_FALSE(X11SocketPresent("unix:" + std::to_string(n) + ".0"));
}

// The Xft.dpi value acts as a multiple of 96, rounded: 144 is 1.5 and gives 2, 120 is 1.25 and
// gives 1, 288.0 gives 3. Only an exact Xft.dpi key counts; a missing or non-numeric value, a
// near-miss key or a wildcard gives 1.
TEST(ToolkitScale, TheXServersDpiIsReadAsTheToolkitRoundsIt) {
    EXPECT_EQ(desktop::toolkit_start::ResourceScale(""), 1);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.dpi:\t96\n"), 1);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 2);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.dpi: 144"), 2);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.dpi:\t120\n"), 1);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.dpi:\t288.0\n"), 3);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("Xft.dpis:\t192\nXft.dpi:\tnone\n"), 1);
    EXPECT_EQ(desktop::toolkit_start::ResourceScale("*dpi:\t192\n"), 1);
}

// By default halves round up and nothing goes below 1: 1.5 gives 2, 1.25 gives 1, 0.25 gives 1.
// Policy names match in any case; PassThrough keeps 1.5, and an unknown name rounds as the default
// does.
TEST(ToolkitScale, FactorsFromTheEnvironmentAreRoundedAsThePolicySays) {
    const struct {
        std::string spec;
        std::string policy;
        std::string rounded;
    } cases[] = {
        {"1.5", "", "2"},
        {"1.25", "", "1"},
        {"2", "", "2"},
        {"1.75", "Round", "2"},
        {"0.5", "", "1"},
        {"0.25", "", "1"},
        {"1.5", "RoundPreferFloor", "1"},
        {"1.5", "ceil", "2"},
        {"1.25", "Ceil", "2"},
        {"1.75", "Floor", "1"},
        {"1.5", "PassThrough", "1.5"},
        {"1.5", "NoSuchPolicy", "2"},
        // Per screen, by name or by order; what is not a number is left to the toolkit.
        {"DP-1=1.5;HDMI-1=1", "", "DP-1=2;HDMI-1=1"},
        {"1.5;2.5", "", "2;3"},
        {"1,5", "", "1,5"},
        {"eDP-1=abc;2.4", "", "eDP-1=abc;2"},
        {" 1.5 ", "", "2"},
        {"", "", ""},
    };
    // Semicolon-separated entries are rounded one by one, keeping a screen name before '='; "1,5"
    // and "abc" are left as written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec + " / " + c.policy);
        EXPECT_EQ(RoundScaleFactors(c.spec, c.policy), c.rounded);
    }
}

// Going by these cases, the first flag after the Session means Qt's Wayland support is missing and
// the second its X11 support.
TEST(ToolkitNoDisplay, ThePlayerIsToldWhatIsMissing) {
    EXPECT_EQ(NoDisplayReason({"", "", "", "", false, 1, 1}, true, false),
              "Neither WAYLAND_DISPLAY nor DISPLAY is set: start it from a desktop session.");
    // With no X socket, an empty DISPLAY says no X server runs, while ":0" says that server did
    // not answer.
    EXPECT_EQ(NoDisplayReason({"", "wayland-0", "", "wayland", false, 1, 1}, true, false),
              "No X server (XWayland) runs for this session, and Qt's Wayland support is not "
              "installed: install the package qt6-wayland.");
    EXPECT_EQ(NoDisplayReason({"", "wayland-0", ":0", "wayland", false, 1, 1}, true, false),
              "The X server at DISPLAY=:0 did not answer, and Qt's Wayland support is not "
              "installed: install the package qt6-wayland.");
    // With both kinds of support installed, each server failed, and each is named by its own
    // variable's value.
    EXPECT_EQ(NoDisplayReason({"", "wayland-1", ":0", "wayland", true, 1, 1}, false, false),
              "The Wayland compositor at WAYLAND_DISPLAY=wayland-1 did not answer, and the X "
              "server at DISPLAY=:0 did not answer.");
    EXPECT_EQ(NoDisplayReason({"", "", ":0", "", true, 1, 1}, false, true),
              "Qt's X11 support is not installed (the package qt6-qpa-plugins).");
}

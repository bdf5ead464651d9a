// The help connection's requests: the SHOW line the game builds, and the argument the viewer reads.
#include <gtest/gtest.h>
#include <string>

#include "helpchannel/request.h"

namespace {
// Formats a Rect as "left,top,width,height", so that two rectangles compare as a single string and
// a failed check prints all four numbers.
std::string Text(const help_channel::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) +
           "," + std::to_string(r.height);
}
} // namespace

// The asking window's place goes before the path; a place or handle that could break the line is
// left out, and a path that would not fit, or holds a line end, makes no request at all.
TEST(HelpRequest, ShowCarriesTheWindowsPlaceWhenItHasOne) {
    // Each case pairs the asking window's place (frame, keep, parent handle) with the whole line
    // ShowRequest must build for the path "/h.hlp". A frame of zero width drops keep and parent
    // along with it, and a keep of all zeros is left out. A handle holding a space or an '=', or
    // running to 256 bytes, is dropped while the frame stays.
    const struct {
        help_channel::OwnerPlace place;
        std::string line;
    } cases[] = {
        {{{10, -20, 300, 200}, {15, 40, 100, 50}, ""},
         "SHOW frame=10,-20,300,200 keep=15,40,100,50 /h.hlp\n"},
        {{{10, 20, 300, 200}, {0, 0, 0, 0}, ""}, "SHOW frame=10,20,300,200 /h.hlp\n"},
        {{{10, 20, 0, 200}, {15, 40, 100, 50}, ""}, "SHOW /h.hlp\n"},
        // A Wayland compositor's handle of the window; one that could break the request is left
        // out.
        {{{0, 0, 300, 200}, {0, 0, 0, 0}, "Ab_1-{x}"},
         "SHOW frame=0,0,300,200 parent=Ab_1-{x} /h.hlp\n"},
        {{{0, 0, 300, 200}, {0, 0, 0, 0}, "a b"}, "SHOW frame=0,0,300,200 /h.hlp\n"},
        {{{0, 0, 300, 200}, {0, 0, 0, 0}, "a=b"}, "SHOW frame=0,0,300,200 /h.hlp\n"},
        {{{0, 0, 300, 200}, {0, 0, 0, 0}, std::string(256, 'h')},
         "SHOW frame=0,0,300,200 /h.hlp\n"},
    };
    // Every case is checked twice: first against the exact line, then by reading the line back
    // through the viewer's parser.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(help_channel::ShowRequest("/h.hlp", &c.place), c.line);
        // What the game sends, the viewer reads back.
        help_channel::ShowArgument read;
        std::string error;
        // The line is built again so that its argument can be cut out and handed to the parser,
        // just as the viewer would receive it.
        const std::string line = help_channel::ShowRequest("/h.hlp", &c.place);
        // Drops the five bytes of "SHOW " and the final line end. For example, "SHOW /h.hlp\n" is
        // 12 bytes, and substr(5, 6) gives "/h.hlp".
        ASSERT_TRUE(help_channel::ParseShowArgument(line.substr(5, line.size() - 6), read, error))
            << error;
        EXPECT_EQ(read.path, "/h.hlp");
        // A frame of zero width is never written into the line, so the viewer finds an owner
        // exactly when the frame sent had a positive width.
        EXPECT_EQ(read.hasOwner, c.place.frame.width > 0);
    }
    EXPECT_EQ(help_channel::ShowRequest("/h.hlp", nullptr), "SHOW /h.hlp\n");
    // A line end inside the path would split the request, so ShowRequest returns an empty string
    // and nothing is sent.
    EXPECT_EQ(help_channel::ShowRequest("/a\nb.hlp", nullptr), "");
    // The "SHOW " prefix and the line end take six bytes, so this path fills a line of exactly
    // kMaxLineBytes. One byte more makes no request at all.
    const std::string longest(help_channel::kMaxLineBytes - 6, 'h');
    EXPECT_EQ(help_channel::ShowRequest(longest, nullptr).size(), help_channel::kMaxLineBytes);
    EXPECT_EQ(help_channel::ShowRequest(longest + "h", nullptr), "");
}

// The parser takes optional name=value words, in any order, before a path that may itself hold
// spaces. Numbers are plain decimal with an optional minus sign, and width and height must be
// positive and not too large. keep is taken only with a frame, and each option only once. An
// unknown option, an empty argument, or options with no path are refused.
TEST(HelpRequest, OnlyWellFormedPlacesAreTaken) {
    const struct {
        std::string argument;
        bool accepted;
        std::string path;
        help_channel::Rect frame;
        help_channel::Rect keep;
    } cases[] = {
        {"/a/zintok.hlp", true, "/a/zintok.hlp", {}, {}},
        {"/a b/zintok.hlp", true, "/a b/zintok.hlp", {}, {}},
        {"frame=10,20,300,200 /h.hlp", true, "/h.hlp", {10, 20, 300, 200}, {}},
        {"frame=-1920,-5,300,200 keep=0,0,10,10 /h.hlp",
         true,
         "/h.hlp",
         {-1920, -5, 300, 200},
         {0, 0, 10, 10}},
        {"keep=0,0,10,10 frame=1,2,3,4 /h.hlp", true, "/h.hlp", {1, 2, 3, 4}, {0, 0, 10, 10}},
        {"/frame=1,2,3,4 /h.hlp", true, "/frame=1,2,3,4 /h.hlp", {}, {}},
        {"h.hlp", true, "h.hlp", {}, {}}, // a relative path, refused by the window
        {"", false, {}, {}, {}},
        {"frame=1,2,3,4 ", false, {}, {}, {}},
        {"frame=1,2,3 /h.hlp", false, {}, {}, {}},
        {"frame=1,2,3,4,5 /h.hlp", false, {}, {}, {}},
        {"frame=1,2,0,4 /h.hlp", false, {}, {}, {}},
        {"frame=1,2,-3,4 /h.hlp", false, {}, {}, {}},
        {"frame=1,2,3,1234567 /h.hlp", false, {}, {}, {}},
        {"frame=+1,2,3,4 /h.hlp", false, {}, {}, {}},
        {"frame=1,,3,4 /h.hlp", false, {}, {}, {}},
        {"frame=0x10,2,3,4 /h.hlp", false, {}, {}, {}},
        {"frame=1,2,3,4 frame=1,2,3,4 /h.hlp", false, {}, {}, {}},
        {"keep=1,2,3,4 /h.hlp", false, {}, {}, {}},
        {"size=1,2,3,4 /h.hlp", false, {}, {}, {}},
    };
    // Only parsing is checked here. A relative path still parses; refusing it is left to the
    // window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        help_channel::ShowArgument request;
        std::string error;
        ASSERT_EQ(help_channel::ParseShowArgument(c.argument, request, error), c.accepted);
        // An error text is filled in exactly when the argument is refused.
        EXPECT_EQ(error.empty(), c.accepted);
        if (!c.accepted) {
            continue;
        }
        EXPECT_EQ(request.path, c.path);
        // The cases with an expected frame are those with nonzero width, and every frame that is
        // accepted has a positive width.
        EXPECT_EQ(request.hasOwner, c.frame.width != 0);
        if (request.hasOwner) {
            EXPECT_EQ(Text(request.owner.frame), Text(c.frame));
            EXPECT_EQ(Text(request.owner.keep), Text(c.keep));
        }
    }
}

// On Wayland the request names the compositor's handle of the asking window, to tie the viewer to.
TEST(HelpRequest, AParentHandleIsTakenWhenWellFormedAndWithAFrame) {
    // The parent handle is accepted only alongside a frame, in any order with the other options.
    // It may be used once and must be non-empty printable ASCII without '=', space or tab, at most
    // 255 bytes long: 255 passes and 256 is refused.
    const struct {
        std::string argument;
        bool accepted;
        std::string parent;
    } cases[] = {
        {"frame=1,2,3,4 parent=f87f59dc718bbbea /h.hlp", true, "f87f59dc718bbbea"},
        {"parent={4c2e-9a} frame=1,2,3,4 keep=0,0,1,1 /h.hlp", true, "{4c2e-9a}"},
        {"frame=1,2,3,4 /h.hlp", true, ""},
        {"parent=abc /h.hlp", false, ""},
        {"frame=1,2,3,4 parent= /h.hlp", false, ""},
        {"frame=1,2,3,4 parent=a=b /h.hlp", false, ""},
        {std::string("frame=1,2,3,4 parent=a\x01"
                     "b /h.hlp"),
         false, ""}, // a control character
        {"frame=1,2,3,4 parent=a\tb /h.hlp", false, ""},
        {std::string("frame=1,2,3,4 parent=\xc3\xa9 /h.hlp"), false, ""}, // not ASCII
        {"frame=1,2,3,4 parent=" + std::string(256, 'h') + " /h.hlp", false, ""},
        {"frame=1,2,3,4 parent=" + std::string(255, 'h') + " /h.hlp", true, std::string(255, 'h')},
        {"frame=1,2,3,4 parent=a parent=a /h.hlp", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        help_channel::ShowArgument request;
        std::string error;
        ASSERT_EQ(help_channel::ParseShowArgument(c.argument, request, error), c.accepted) << error;
        if (c.accepted) {
            // An accepted parent always comes with a frame. The one case without a parent has a
            // frame too, so every accepted case has an owner.
            ASSERT_TRUE(request.hasOwner);
            EXPECT_EQ(request.owner.parent, c.parent);
            EXPECT_EQ(request.path, "/h.hlp");
        }
    }
}

// The help text as screen readers see it: a document, its text, and its links to follow.
#pragma once

class HelpBrowser;

// Teaches the toolkit's accessibility layer about the help text; safe to call more than once.
void InstallHelpAccessibility();

// The keyboard reached a link of the text (Tab, Shift+Tab): screen readers hear the link.
void HelpLinkReached(HelpBrowser& browser);

// The text has the keyboard again after a link was followed: screen readers hear it from its
// new place, the heading of the section the link led to. Told before the caret moves there, so
// the move is not taken for the whole news.
void HelpTextFocused(HelpBrowser& browser);

// The document's links changed (another page): screen readers are told, and its link children
// are made anew when next asked for.
void HelpLinksChanged(HelpBrowser& browser);

// The help text as screen readers see it: a document, its text, and its links to follow.
#pragma once

class HelpBrowser;

// Teaches the toolkit's accessibility layer about the help text; safe to call more than once.
void InstallHelpAccessibility();

// The document's links changed (another page): screen readers are told, and its link children
// are made anew when next asked for.
void HelpLinksChanged(HelpBrowser& browser);

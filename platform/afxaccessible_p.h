// What screen readers learn of the keys and dialogs, which the toolkit cannot describe alone.
#pragma once

// Teaches the toolkit's accessibility layer about keys and dialogs, and has changed names reach
// screen readers with their new text. Once for each toolkit.
void AfxInstallAccessibility();

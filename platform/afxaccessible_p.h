// What screen readers learn of the keys and dialogs, which the toolkit cannot describe alone.
#pragma once

// Teaches the toolkit's accessibility layer about keys and dialogs; safe to call more than once.
void AfxInstallAccessibility();

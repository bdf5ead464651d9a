// What screen readers learn of the keys, which the toolkit cannot describe alone.
#pragma once

// Teaches the toolkit's accessibility layer about keys; safe to call more than once.
void AfxInstallAccessibility();

// The keyboard as the whole program sees it: the filter that watches every key of a toolkit.
#pragma once

// Watches every key of the running toolkit: keeps the Escape state and turns a plain,
// non-repeated F1 into the help command to the main window. Once for each toolkit.
void AfxInstallKeyFilter();

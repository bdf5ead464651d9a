// What screen readers hear when a control's name or description changes: the new text itself.
#pragma once

namespace desktop {

// Once per program, after its toolkit has started: from then on a changed name or description
// reaches the accessibility bus with its new text, as AT-SPI specifies and Orca speaks it.
void InstallAccessibleTextEvents();

} // namespace desktop

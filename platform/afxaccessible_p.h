// What screen readers learn of the keys and dialogs, which the toolkit cannot describe alone.
#pragma once

class QLabel;
class QString;
class QWidget;

// Teaches the toolkit's accessibility layer about keys and dialogs; safe to call more than once.
void AfxInstallAccessibility();

// A key's name: the words for its face, then, when its letter label shows something, ", " and
// that text as it is said ("8 TUV, U", "8 TUV, no letter chosen").
QString AfxKeyName(const QWidget* key);
// A label's text changed: a key it labels has a new name, and screen readers are told.
void AfxLabelTextChanged(QLabel* label);
// Tells screen readers that the control's name changed.
void AfxAnnounceNameChange(QWidget* control);

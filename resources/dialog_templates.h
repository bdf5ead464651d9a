// Dialog templates 101 (the main window) and 102 (the About box) as data.
#pragma once

struct DLGTEMPLATE;

// The template with this id, or nullptr.
const DLGTEMPLATE* FindProgramDialog(unsigned id);

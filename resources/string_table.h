// The program's string table: every text the player sees, by id.
#pragma once

// The text with this id, or nullptr when the table has none.
const char* FindProgramString(unsigned id);

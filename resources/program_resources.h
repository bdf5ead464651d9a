// Hands the program's resources to the platform: strings, templates, key faces and the icon.
#pragma once

void RegisterProgramResources();

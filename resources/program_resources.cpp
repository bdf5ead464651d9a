// Hands the program's resources to the platform: strings, templates, key faces and the icon.
#include "resources/program_resources.h"

#include "platform/afxres.h"
#include "resources/dialog_templates.h"
#include "resources/image_words.h"
#include "resources/key_faces.h"
#include "resources/program_icon.h"
#include "resources/resource.h"
#include "resources/string_table.h"

void RegisterProgramResources() {
    AfxSetResources(AFX_RESOURCES{&FindProgramString, &FindKeyFace, &FindProgramIcon, &FindProgramDialog,
                                  &DescribeProgramImage, IDS_OUT_OF_MEMORY, &DescribeProgramText});
}

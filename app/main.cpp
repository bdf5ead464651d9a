// Zintok's entry point: the one application object, and the framework's start-up sequence.
#include "app/keypad_app.h"
#include "resources/program_resources.h"

static CKeypadApp theApp;

int main(int /*argc*/, char** argv) {
    // The command line is not ours to read: the toolkit gets the program name alone.
    RegisterProgramResources();
    AfxWinMain(1, argv);
    return 0;
}

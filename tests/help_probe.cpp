// A second program for the help tests: holds the help viewer through the help client on command.
// Usage: help_probe VIEWER SOCKET HELPFILE; reads "show" and "quit" lines, answers 1 or 0 for each,
// and ends at the end of its input without releasing anything.
#include <iostream>
#include <string>

#include <QCoreApplication>

#include "platform/testing.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: help_probe VIEWER SOCKET HELPFILE\n";
        return 2;
    }
    AfxSetHelpViewerForTesting(argv[1], argv[2]);
    const CString helpFile = argv[3];
    std::string command;
    while (std::getline(std::cin, command)) {
        const UINT request = command == "show" ? HELP_CONTENTS : HELP_QUIT;
        std::cout << (AfxCallHelpViewer(helpFile, request, 0) ? 1 : 0) << std::endl;
    }
    return 0;
}

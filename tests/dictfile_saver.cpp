// A copy of the game reduced to its dictionary: loads it as the game does, accepts the words it is
// given, waits for the go (its standard input closing), then saves with the game's own Save,
// answering each box as told. Tests start several at once to see copies saving side by side.
// Usage: zintok_dictfile_saver GAME-FOLDER [--retry N] WORD...
// Prints "READY" once loaded, then each box as "BOX<tab>caption<tab>text", then "DONE".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/word_dictionary.h"
#include "platform/testing.h"
#include "resources/string_table.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME-FOLDER [--retry N] WORD...\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    int retries = 0; // failure boxes answered Retry before one is cancelled, as a logout does
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--retry") == 0 && i + 1 < argc)
            retries = std::atoi(argv[++i]);
        else
            words.emplace_back(argv[i]);
    }

    AfxSetModuleFileNameForTesting(folder + "zintok");
    AfxSetResources(AFX_RESOURCES{FindProgramString, nullptr, nullptr, nullptr});
    SetMessageBoxPresenter([&retries](const MessageBoxRequest& request) {
        std::printf("BOX\t%s\t%s\n", request.caption.c_str(), request.text.c_str());
        std::fflush(stdout);
        switch (request.flags & MB_TYPEMASK) {
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return retries > 0 ? (--retries, IDRETRY) : IDCANCEL;
        default:
            return IDOK;
        }
    });

    try {
        CWordDictionary dictionary;
        dictionary.Load();
        for (const std::string& text : words) {
            CString word = text;
            dictionary.AddWord(word);
        }
        std::printf("READY\n");
        std::fflush(stdout);
        char ignored[64];
        while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
        }
        dictionary.Save();
    } catch (const CReturnToStartup&) {
        std::printf("FATAL\n");
        return 3;
    }
    std::printf("DONE\n");
    return 0;
}

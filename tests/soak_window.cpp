// Ten thousand games in one window run: the memory used must stay level.
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/window_fixture.h"

namespace {
// Resident set size in kilobytes, as the kernel reports it.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
} // namespace

TEST_F(WindowTest, TenThousandGamesKeepMemoryLevel) {
    QFile shipped(QStringLiteral(ZINTOK_SHIPPED_DICTIONARY));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    WriteDictionary(shipped.readAll().toStdString());
    const char* env = std::getenv("ZINTOK_SOAK_GAMES");
    const int games = env != nullptr ? std::atoi(env) : 10000;
    const int warmUp = games / 10;

    const int result = RunModal(dlg, [&] {
        long warm = 0;
        for (int game = 1; game <= games; ++game) {
            Press(dlg, IDC_NEWGAME);
            Press(dlg, IDC_GIVEUP);
            boxes->boxes.clear();
            if (game == warmUp)
                warm = ResidentKilobytes();
        }
        const long end = ResidentKilobytes();
        std::printf("games %d, RSS after %d games %ld kB, at the end %ld kB, growth %ld kB\n",
                    dlg.GetGamesPlayed(), warmUp, warm, end, end - warm);
        EXPECT_EQ(dlg.GetGamesPlayed(), games);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed blocks back for a while; its leak check at exit stands in.
        (void)end;
#else
        EXPECT_LT(end - warm, 2048) << "kB";
#endif
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Ten thousand games in one window run: the heap in use and the memory resident must stay level.
#include <QFile>
#include <malloc.h>

#include <algorithm>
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

// Bytes of the heap in use, as the C library counts its allocated blocks: faces, words or
// widgets a game forgets to free raise it game after game.
long long HeapInUse() {
    return static_cast<long long>(mallinfo2().uordblks);
}
} // namespace

TEST_F(WindowTest, TenThousandGamesKeepMemoryLevel) {
    QFile shipped(QStringLiteral(ZINTOK_SHIPPED_DICTIONARY));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    WriteDictionary(shipped.readAll().toStdString());
    const char* env = std::getenv("ZINTOK_SOAK_GAMES");
    const int games = env != nullptr ? std::atoi(env) : 10000;
    const int warmUp = games / 10;

    long long heapWarm = 0, heapMost = 0;
    long warm = 0, end = 0;
    EXPECT_EQ(RunModal(dlg, [&] {
        for (int game = 1; game <= games; ++game) {
            Press(dlg, IDC_NEWGAME);
            Press(dlg, IDC_GIVEUP);
            boxes->boxes.clear();
            if (game == warmUp) {
                warm = ResidentKilobytes();
                heapWarm = HeapInUse();
            }
            if (game > warmUp && game % 100 == 0)
                heapMost = std::max(heapMost, HeapInUse());
        }
        end = ResidentKilobytes();
        EXPECT_EQ(dlg.GetGamesPlayed(), games);
    }), kLeftOpen);
    std::printf("games %d, heap in use after %d games %lld bytes, at most %lld later (growth %lld); "
                "RSS after %d games %ld kB, at the end %ld kB, growth %ld kB\n",
                games, warmUp, heapWarm, heapMost, heapMost - heapWarm, warmUp, warm, end, end - warm);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps its own heap and holds freed blocks back; its leak check at exit stands in.
#else
    // Four key faces of 49 x 46 pixels: what one game would leak if it kept a set.
    constexpr long long kOneSet = 4 * 49 * 46 * 4;
    EXPECT_LT(heapMost - heapWarm, 10 * kOneSet) << "bytes: a game's memory is not all given back";
    EXPECT_LT(end - warm, 2048) << "kB";
#endif
}

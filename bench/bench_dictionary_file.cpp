// Loading and saving a dictionary of 32767 words, against a bare read of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dictionary/word_dictionary.h"
#include "platform/afxmodule.h"
#include "platform/afxmsgbox.h"
#include "platform/afxres.h"
#include "platform/afxresource.h"

namespace {
const char* FindString(UINT id) {
    switch (id) {
    case 100:
        return "qorvex.dat";
    case 111:
        return "qorvex.tmp";
    default:
        return "";
    }
}

// A folder next to nothing else, holding a 32767-word file with CR LF line ends.
class BenchDictionary {
public:
    BenchDictionary() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zintok-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_dir = pattern + "/";
        AfxSetModuleFileNameForTesting(m_dir + "zintok");
        AfxSetResources(AFX_RESOURCES{FindString, nullptr, nullptr, nullptr});
        SetMessageBoxPresenter([](const MessageBoxRequest&) { return IDYES; });

        static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
        uint32_t state = 1;
        std::string bytes;
        for (int i = 0; i < 32767; ++i) {
            state = state * 1664525u + 1013904223u;
            const uint32_t length = 6 + (state >> 8) % 5;
            for (uint32_t k = 0; k < length; ++k) {
                state = state * 1664525u + 1013904223u;
                bytes += letters[(state >> 8) % 24];
            }
            bytes += "\r\n";
        }
        FILE* file = std::fopen(Path().c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
        m_bytes = bytes.size();
    }
    ~BenchDictionary() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Path() const { return m_dir + "qorvex.dat"; }
    size_t Bytes() const { return m_bytes; }

private:
    std::string m_dir;
    size_t m_bytes = 0;
};

BenchDictionary& Fixture() {
    static BenchDictionary fixture;
    return fixture;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        CWordDictionary dictionary;
        dictionary.Load();
        benchmark::DoNotOptimize(dictionary.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().Bytes()));
}

// The reader alone, without the store.
void BM_ReadLines(benchmark::State& state) {
    for (auto _ : state) {
        FILE* file = std::fopen(Fixture().Path().c_str(), "rb");
        CString line;
        size_t lines = 0;
        do {
            CWordDictionary::ReadLine(file, line);
            ++lines;
        } while (!line.empty());
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().Bytes()));
}

// The floor: the library's line reader over the same file, doing nothing with the lines.
void BM_BareFgets(benchmark::State& state) {
    for (auto _ : state) {
        FILE* file = std::fopen(Fixture().Path().c_str(), "rb");
        char buffer[1024];
        size_t lines = 0;
        while (std::fgets(buffer, sizeof buffer, file) != nullptr)
            ++lines;
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().Bytes()));
}

void BM_BareFread(benchmark::State& state) {
    for (auto _ : state) {
        FILE* file = std::fopen(Fixture().Path().c_str(), "rb");
        char buffer[65536];
        size_t total = 0;
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            total += n;
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().Bytes()));
}

// The whole save as the player waits for it: temporary file, sync, rename, folder sync.
void BM_Save(benchmark::State& state) {
    CWordDictionary loaded;
    loaded.Load();
    CString word = "KEYPAD";
    loaded.AddWord(word);
    for (auto _ : state) {
        state.PauseTiming();
        CWordDictionary dictionary = loaded;
        state.ResumeTiming();
        dictionary.Save();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().Bytes()));
}

void Prepare(const benchmark::State&) {
    Fixture();
}
} // namespace

BENCHMARK(BM_Load)->Setup(Prepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLines)->Setup(Prepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFgets)->Setup(Prepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFread)->Setup(Prepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Setup(Prepare)->Unit(benchmark::kMicrosecond);

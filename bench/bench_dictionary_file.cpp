// Loading and saving the dictionary, 32767 generated words and the shipped list, against a bare
// read of the same file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dictionary/line_reader.h"
#include "dictionary/word_dictionary.h"
#include "platform/testing.h"

namespace {
// The string table that Use installs: id 100 gives the file name that Path() writes, 111 another
// name in the same folder, and any other id an empty string.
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

// Builds 32767 CR LF-terminated words from a linear congruential generator with a fixed seed, so
// every run writes the same file. Each word takes one step for its length, 6 to 10 letters, then
// one step per letter. From state 1 the first step gives 1015568748, shifted right by 8 that is
// 3967065, and 3967065 % 5 is 0, so the first word has 6 letters.
std::string GeneratedWords() {
    static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
    uint32_t state = 1;
    std::string bytes;
    for (int i = 0; i < 32767; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits of this generator repeat with a short period, so both draws use the bits
        // above them.
        const uint32_t length = 6 + (state >> 8) % 5;
        for (uint32_t k = 0; k < length; ++k) {
            state = state * 1664525u + 1013904223u;
            bytes += letters[(state >> 8) % 24];
        }
        bytes += "\r\n";
    }
    return bytes;
}

// Reads the shipped list byte for byte, line ends included, and aborts when the file cannot be
// opened, rather than timing an empty fixture.
std::string ShippedWords() {
    std::ifstream in(ZINTOK_SHIPPED_DICTIONARY, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in)
        std::abort();
    return bytes.str();
}

// A folder next to nothing else, holding a dictionary file with CR LF line ends.
class BenchDictionary {
public:
    // mkdtemp replaces the XXXXXX in place, so pattern then names the new folder. Any failure to
    // create it or to write every byte aborts the run.
    explicit BenchDictionary(const std::string& bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zintok-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_dir = pattern + "/";
        FILE* file = std::fopen(Path().c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
        // Kept so that each benchmark can report its throughput against the file's size.
        m_bytes = bytes.size();
    }
    ~BenchDictionary() {
        // The error_code overload keeps a failed removal from throwing while statics are destroyed
        // at exit.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Load and Save from now on find this file beside "the executable".
    void Use() const {
        // GetAppDirectory cuts the module path after its last '/', so it yields m_dir and Path()
        // lies in that directory.
        AfxSetModuleFileNameForTesting(m_dir + "zintok");
        AfxSetResources(AFX_RESOURCES{FindString, nullptr, nullptr, nullptr});
        // Any message box is answered Yes at once, so no timed run waits on a dialog.
        SetMessageBoxPresenter([](const MessageBoxRequest&) { return IDYES; });
    }
    std::string Path() const { return m_dir + "qorvex.dat"; }
    size_t Bytes() const { return m_bytes; }

private:
    std::string m_dir;
    size_t m_bytes = 0;
};

// Argument 0: the generated words; 1: the shipped list.
BenchDictionary& Fixture(const benchmark::State& state) {
    // Both fixtures are built on the first call, whichever argument it carries, and live until
    // exit. Use() runs on every call because both share the same process-wide settings, and the
    // last fixture to call it is the one Load and Save see.
    static BenchDictionary generated(GeneratedWords());
    static BenchDictionary shipped(ShippedWords());
    BenchDictionary& fixture = state.range(0) == 0 ? generated : shipped;
    fixture.Use();
    return fixture;
}

void BM_Load(benchmark::State& state) {
    const BenchDictionary& fixture = Fixture(state);
    for (auto _ : state) {
        // A fresh store each time, so every Load starts empty.
        CWordDictionary dictionary;
        dictionary.Load();
        benchmark::DoNotOptimize(dictionary.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Bytes()));
}

// Adapts read() to CLineReader's callback: the context points at the file descriptor, and read()'s
// count, 0 at end or -1 on error, passes back unchanged.
ssize_t ReadFile(void* context, char* buffer, size_t size) {
    return read(*static_cast<const int*>(context), buffer, size);
}

// The reader that Load uses, alone, without the store.
void BM_BlockReader(benchmark::State& state) {
    const BenchDictionary& fixture = Fixture(state);
    for (auto _ : state) {
        int fd = open(fixture.Path().c_str(), O_RDONLY | O_CLOEXEC);
        CLineReader reader(ReadFile, &fd);
        const char* text = nullptr;
        size_t lines = 0;
        // The count of lines is only kept alive through DoNotOptimize, so the loop is not removed.
        while (reader.NextLine(text) != 0)
            ++lines;
        close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Bytes()));
}

// The floor: the library's line reader over the same file, doing nothing with the lines.
void BM_BareFgets(benchmark::State& state) {
    const BenchDictionary& fixture = Fixture(state);
    for (auto _ : state) {
        FILE* file = std::fopen(fixture.Path().c_str(), "rb");
        char buffer[1024];
        size_t lines = 0;
        while (std::fgets(buffer, sizeof buffer, file) != nullptr)
            ++lines;
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Bytes()));
}

void BM_BareFread(benchmark::State& state) {
    const BenchDictionary& fixture = Fixture(state);
    for (auto _ : state) {
        FILE* file = std::fopen(fixture.Path().c_str(), "rb");
        // Reads in 64 KiB blocks and touches no byte, which marks the floor of what any reader of
        // this file can reach.
        char buffer[65536];
        size_t total = 0;
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            total += n;
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Bytes()));
}

// The whole save as the player waits for it: temporary file, sync, rename, folder sync.
void BM_Save(benchmark::State& state) {
    const BenchDictionary& fixture = Fixture(state);
    for (auto _ : state) {
        // Loading the store and adding the word stay outside the timing, so only Save is measured.
        state.PauseTiming();
        CWordDictionary dictionary;
        dictionary.Load();
        CString word = "KEYPAD";
        dictionary.AddWord(word);
        state.ResumeTiming();
        dictionary.Save();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Bytes()));
}

} // namespace

BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFgets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockReader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// The bare block read and the save run only on the generated list.
BENCHMARK(BM_BareFread)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(0)->Unit(benchmark::kMicrosecond);

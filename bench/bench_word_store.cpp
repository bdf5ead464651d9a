// The word store on the shipped word list: filling it, looking words up, drawing secret words.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "dictionary/word_dictionary.h"

namespace {
const std::vector<std::string>& ShippedWords() {
    // Read once per process. A trailing CR is dropped so CR LF files give bare words, and blank
    // lines are skipped.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        std::ifstream in(ZINTOK_SHIPPED_DICTIONARY, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                list.push_back(line);
        }
        return list;
    }();
    return words;
}

void FillStore(CWordDictionary& store) {
    for (const std::string& w : ShippedWords()) {
        // Each word goes in as its own copy, so the cached list stays as it was read.
        CString word = w;
        store.AddWord(word);
    }
}
} // namespace

static void BM_AddShippedWords(benchmark::State& state) {
    for (auto _ : state) {
        CWordDictionary store;
        FillStore(store);
        benchmark::DoNotOptimize(store.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ShippedWords().size()));
}
BENCHMARK(BM_AddShippedWords)->Unit(benchmark::kMillisecond);

static void BM_ContainsHit(benchmark::State& state) {
    CWordDictionary store;
    FillStore(store);
    const auto& words = ShippedWords();
    // With a stride of 7919 the lookups jump across the list instead of walking neighbouring
    // words, and they wrap modulo the list's size.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.ContainsWord(words[i]));
        i = (i + 7919) % words.size();
    }
}
BENCHMARK(BM_ContainsHit);

static void BM_ContainsMiss(benchmark::State& state) {
    CWordDictionary store;
    FillStore(store);
    // Five words that the lookups cycle through, each expected to be absent from the shipped list.
    const CString misses[] = {"PKH???", "ABCDEFGHIJ", "XXXXXX", "BUTTOX", "KEYPAX"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.ContainsWord(misses[i]));
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_ContainsMiss);

static void BM_PickRandomWord(benchmark::State& state) {
    CWordDictionary store;
    FillStore(store);
    // A fixed seed makes the sequence of draws the same on every run.
    CWordDictionary::srand(1);
    CString word;
    for (auto _ : state) {
        store.PickRandomWord(word);
        benchmark::DoNotOptimize(word);
    }
}
BENCHMARK(BM_PickRandomWord);

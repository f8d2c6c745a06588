// The registry's walking and comparison paths on a tree of 10,000 keys (100 keys of 100 subkeys,
// two values each) in a machine of its own: the whole tree read at once, the same tree walked
// through the Win32-shaped calls as a program would, a key opened by a path of four names, and the
// folding of one name, in ASCII and in other scripts.

#include "platform/machine/machine.h"
#include "platform/registry/names.h"
#include "platform/registry/registry.h"
#include "platform/registry/tree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform::registry;

namespace {

constexpr int kBranches = 100;
constexpr const char* kTop = "Software\\Bench";

void check(Status status, const char* what) {
    if (status == kSuccess)
        return;
    std::fprintf(stderr, "bench_registry: %s: error %d %s\n", what, status, lastErrorText().c_str());
    std::exit(1);
}

void setDword(Key key, const std::string& name, std::uint32_t value) {
    check(setValue(key, name, ValueType::Dword, &value, 4), "setValue");
}

// One machine for the whole run, with the tree laid down once; removed at exit.
class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arcus12-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::exit(1);
        m_folder = pattern;
        auto machine = platform::Machine::create(m_folder, platform::OsVersion{}, false);
        if (machine.isError()) {
            std::fprintf(stderr, "bench_registry: %s\n", machine.error().message().c_str());
            std::exit(1);
        }
        platform::Machine::setCurrent(machine.releaseValue());
        layDownTree();
    }
    ~BenchMachine() {
        platform::Machine::setCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

private:
    static void layDownTree() {
        for (int i = 0; i < kBranches; ++i)
            for (int j = 0; j < kBranches; ++j) {
                Key key = nullptr;
                std::string path =
                    std::string(kTop) + "\\Branch " + std::to_string(i) + "\\Leaf " + std::to_string(j);
                check(createKey(HKEY_CURRENT_USER, path, &key), "createKey");
                setDword(key, "Level", static_cast<std::uint32_t>(j));
                setDword(key, "Größe", static_cast<std::uint32_t>(i));
                closeKey(key);
            }
    }

    std::filesystem::path m_folder;
};

void ensureMachine() {
    static BenchMachine machine;
}

void BM_ReadTree(benchmark::State& state) {
    ensureMachine();
    std::vector<TreeKey> tree;
    for (auto _ : state) {
        check(readTree(HKEY_CURRENT_USER, kTop, &tree), "readTree");
        benchmark::DoNotOptimize(tree.data());
    }
    state.counters["keys"] = static_cast<double>(tree.size());
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond);

// Every key opened by name and enumerated by index, its values too, without recursion.
std::size_t walkByCalls(Key top) {
    std::size_t keys = 0;
    std::vector<Key> pending{top};
    std::string name(kMaxValueNameBytes, '\0');
    while (!pending.empty()) {
        Key key = pending.back();
        pending.pop_back();
        ++keys;
        for (std::uint32_t i = 0;; ++i) {
            auto size = static_cast<std::uint32_t>(name.size());
            std::uint32_t value = 0, dataSize = 4;
            if (enumValue(key, i, name.data(), &size, nullptr, &value, &dataSize) != kSuccess)
                break;
        }
        for (std::uint32_t i = 0;; ++i) {
            auto size = static_cast<std::uint32_t>(name.size());
            if (enumKey(key, i, name.data(), &size) != kSuccess)
                break;
            Key child = nullptr;
            check(openKey(key, name.substr(0, size), &child), "openKey");
            pending.push_back(child);
        }
        if (key != top)
            closeKey(key);
    }
    return keys;
}

void BM_WalkByCalls(benchmark::State& state) {
    ensureMachine();
    Key top = nullptr;
    check(openKey(HKEY_CURRENT_USER, kTop, &top), "openKey");
    std::size_t keys = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(keys = walkByCalls(top));
    closeKey(top);
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_WalkByCalls)->Unit(benchmark::kMillisecond);

void BM_OpenKey(benchmark::State& state) {
    ensureMachine();
    std::string path = "SOFTWARE\\BENCH\\branch 57\\LEAF 42";
    for (auto _ : state) {
        Key key = nullptr;
        check(openKey(HKEY_CURRENT_USER, path, &key), "openKey");
        closeKey(key);
    }
}
BENCHMARK(BM_OpenKey)->Unit(benchmark::kMicrosecond);

void BM_FoldName(benchmark::State& state, const char* name) {
    for (auto _ : state)
        benchmark::DoNotOptimize(foldName(name));
}
BENCHMARK_CAPTURE(BM_FoldName, ascii, "Arcus 12 USB ASIO");
BENCHMARK_CAPTURE(BM_FoldName, latin, "Größenänderung");
BENCHMARK_CAPTURE(BM_FoldName, cyrillic, "Настройки звука");

} // namespace

BENCHMARK_MAIN();

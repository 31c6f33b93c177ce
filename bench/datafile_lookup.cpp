// Data-file lookups at the scale of a large game: an archive of 100,000 entries listed in
// archive.ini, and 20,000 loose files in nested folders below graph. The open and read of a
// 4 KB file is measured from the archive and, beside it, from a plain folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/machine_context.h"
#include "core/base_folder.h"
#include "platform/platform.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/archive_writer.h"

namespace {

// Each archived entry holds eight bytes, so the mount and name lookups are about the number of
// names and not the amount of data.
constexpr int kArchiveEntries = 100000;
constexpr int kLooseFiles = 20000;

std::string ArchiveName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "ev_scene_%06d.epa", i);
  return name;
}

// The read benchmarks cycle through these few files, so after the first round the same files are
// opened again and again.
constexpr int kReadFiles = 64;

std::string ReadName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "read_%02d.epa", i);
  return name;
}

std::string LooseName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "loose_%05d.ogg", i);
  return name;
}

// Builds the game folder once and starts the data-file layer on it.
struct BenchGame {
  std::filesystem::path root;
  std::vector<std::string> archivePaths;  // requests, in mixed case
  std::vector<std::string> loosePaths;
  std::vector<std::string> readArchived, readPlain;  // 4 KB files, requests in mixed case

  BenchGame() {
    Plat_SelectBackend(PlatBackend::Headless);
    root = std::filesystem::temp_directory_path() / "morva_bench_datafile";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    BaseFolder = root.string() + "/";

    ArchiveWriter w;
    for (int i = 0; i < kArchiveEntries; ++i) w.Add(ArchiveName(i), "12345678");
    const std::string page(4096, 'p');
    std::filesystem::create_directories(root / "plain");
    for (int i = 0; i < kReadFiles; ++i) {
      w.Add(ReadName(i), page);
      std::ofstream(root / "plain" / ReadName(i)) << page;
      std::string asked = ReadName(i);
      // Odd-numbered requests are put in upper case while the stored names stay lower case, so
      // READ_01.EPA has to find read_01.epa. Half of the requests match only when case is ignored.
      if (i % 2) for (char& c : asked) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Both lists ask for the same names and contents. Nothing called read_NN.epa is written
      // below graph, so this request can be met only from the archive, and the next one names the
      // plain copy.
      readArchived.push_back(BaseFolder + "graph\\" + asked);
      readPlain.push_back(BaseFolder + "plain\\" + asked);
    }
    w.WriteTo((root / "big.dat").string());
    std::ofstream(root / "archive.ini") << "file = big.dat\n";

    for (int i = 0; i < kLooseFiles; ++i) {
      // 20 and 7 share no factor, so the two remainders reach all 140 folder pairs, with about 143
      // files in each. File 23, for example, goes to graph/d3/e2.
      std::filesystem::path dir = root / "graph" / ("d" + std::to_string(i % 20)) / ("e" + std::to_string(i % 7));
      std::filesystem::create_directories(dir);
      std::ofstream(dir / LooseName(i)) << "x";
    }

    // The step of 7 is odd, so the picked numbers alternate between even and odd and the
    // upper-case requests stay at half. It gives 14,286 requests spread over the whole archive.
    for (int i = 0; i < kArchiveEntries; i += 7) {
      std::string name = ArchiveName(i);
      if (i % 2) for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      archivePaths.push_back(BaseFolder + "graph\\" + name);
    }
    // The requests name bgm although the files lie in subfolders of graph, so the folder in the
    // path is not where the file is.
    for (int i = 0; i < kLooseFiles; i += 3) loosePaths.push_back(BaseFolder + "bgm\\" + LooseName(i));

    // Starts last, when the archive, archive.ini and the loose files are complete on disk.
    FileLock_Init();
    LooseFiles_Create();
    for (const char* folder : {"graph", "se", "voice", "bgm"}) LooseFiles_RegisterFolder(folder);
    Archive_Init();
  }

  // The layer is shut down in the reverse order of its start before its folder is deleted. The
  // error_code overload keeps a failed delete from throwing out of the destructor.
  ~BenchGame() {
    Archive_Destroy();
    LooseFiles_Destroy();
    FileLock_Delete();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Built on the first call and shared by the benchmarks until the program exits. Each of them calls
// it before its timed loop, which keeps the slow set-up out of the figures.
BenchGame& Game() {
  static BenchGame game;
  return game;
}

void BM_MountArchive(benchmark::State& state) {
  Game();
  for (auto _ : state) {
    Archive_Init();
    benchmark::DoNotOptimize(ArchiveManager);
  }
  state.counters["entries"] = kArchiveEntries;
}
BENCHMARK(BM_MountArchive)->Unit(benchmark::kMillisecond);

void BM_ArchiveNameLookup(benchmark::State& state) {
  BenchGame& g = Game();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& path = g.archivePaths[i++ % g.archivePaths.size()];
    // The folder part is cut off inside the loop, so its cost is part of the measured lookup.
    benchmark::DoNotOptimize(ArchiveManager->ArchiveOf(DataFile_BareName(path)));
  }
}
BENCHMARK(BM_ArchiveNameLookup);

void BM_LooseFileLookup(benchmark::State& state) {
  BenchGame& g = Game();
  std::string found;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LooseFiles_Find(g.loosePaths[i++ % g.loosePaths.size()].c_str(), &found));
  }
}
BENCHMARK(BM_LooseFileLookup);

// The whole open (file system calls included), read and close of a 4 KB file.
void OpenAndRead(benchmark::State& state, const std::vector<std::string>& paths) {
  char buffer[4096];
  size_t i = 0;
  for (auto _ : state) {
    DATAFILE* f = DataFile_Open(paths[i++ % paths.size()].c_str(), nullptr);
    // A failed open or read stops the benchmark with an error, so a quick failure cannot pass for
    // a fast read.
    if (!f || !DataFile_Read(f, buffer, sizeof buffer)) {
      state.SkipWithError("not read");
      DataFile_Close(f);
      return;
    }
    benchmark::DoNotOptimize(buffer);
    DataFile_Close(f);
  }
}

void BM_OpenArchiveEntry(benchmark::State& state) { OpenAndRead(state, Game().readArchived); }
BENCHMARK(BM_OpenArchiveEntry)->Unit(benchmark::kMicrosecond);

void BM_OpenPlainFile(benchmark::State& state) { OpenAndRead(state, Game().readPlain); }
BENCHMARK(BM_OpenPlainFile)->Unit(benchmark::kMicrosecond);

// Registers only graph, the one registered folder that holds loose files. It is declared last, so
// in the default order the lookups above have already run against the constructor's four folders.
void BM_ScanLooseFolders(benchmark::State& state) {
  Game();
  for (auto _ : state) {
    LooseFiles_Create();
    LooseFiles_RegisterFolder("graph");
  }
  state.counters["files"] = kLooseFiles;
}
BENCHMARK(BM_ScanLooseFolders)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()

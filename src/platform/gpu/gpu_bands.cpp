// A small pool of drawing threads, started on first use and kept for the life of the
// process; each run hands out band numbers until they are all taken.
#include "platform/gpu/gpu_bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 8;

// A run's bands are claimed through one word holding the run's number and the next band,
// so a worker that wakes late cannot take a band of a later run by mistake; the caller
// draws bands too and waits only for bands a worker has taken. Between runs a worker keeps
// watching for the next one for a short while before it sleeps, since a frame's draws come
// one after another.
class CBandPool {
 public:
  ~CBandPool() {
    {
      std::lock_guard<std::mutex> l(m_mu);
      m_stop = true;
      m_runSeen.store(~uint64_t{0});
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
  }

  void Run(int count, int threads, void (*job)(void*, int), void* param) {
    std::lock_guard<std::mutex> turn(m_runMu);  // one run at a time
    uint64_t run;
    bool sleepers;
    {
      std::lock_guard<std::mutex> l(m_mu);
      while (static_cast<int>(m_workers.size()) < threads - 1) m_workers.emplace_back([this] { Work(); });
      run = ++m_run;
      m_job = job;
      m_param = param;
      m_count = count;
      m_finished.store(0);
      m_claim.store(run << 32);
      m_runSeen.store(run);
      sleepers = m_sleepers > 0;
    }
    if (sleepers) m_wake.notify_all();
    Take(run, job, param, count);
    for (int spins = 0; m_finished.load() != count; ++spins) {
      if (spins < 4096) Pause();
      else std::this_thread::yield();
    }
  }

 private:
  static void Pause() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }

  // Draws bands of run `run` while any is left.
  void Take(uint64_t run, void (*job)(void*, int), void* param, int count) {
    for (;;) {
      uint64_t word = m_claim.load();
      int k;
      do {
        if (word >> 32 != run) return;
        k = static_cast<int>(word & 0xFFFFFFFFu);
        if (k >= count) return;
      } while (!m_claim.compare_exchange_weak(word, word + 1));
      job(param, k);
      m_finished.fetch_add(1);
    }
  }

  void Work() {
    uint64_t seen = 0;
    for (;;) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
      for (int spins = 0; m_runSeen.load() == seen; ++spins) {
        Pause();
        if ((spins & 255) == 255 && std::chrono::steady_clock::now() > until) break;
      }
      std::unique_lock<std::mutex> l(m_mu);
      if (m_run == seen && !m_stop) {
        ++m_sleepers;
        m_wake.wait(l, [&] { return m_stop || m_run != seen; });
        --m_sleepers;
      }
      if (m_stop) return;
      seen = m_run;
      void (*job)(void*, int) = m_job;
      void* param = m_param;
      const int count = m_count;
      l.unlock();
      Take(seen, job, param, count);
    }
  }

  std::mutex m_runMu;
  std::mutex m_mu;  // guards what follows up to m_stop
  std::condition_variable m_wake;
  std::vector<std::thread> m_workers;
  void (*m_job)(void*, int) = nullptr;
  void* m_param = nullptr;
  int m_count = 0;
  uint64_t m_run = 0;
  int m_sleepers = 0;
  bool m_stop = false;
  std::atomic<uint64_t> m_runSeen{0};  // m_run, for watching without the lock
  std::atomic<uint64_t> m_claim{0};
  std::atomic<int> m_finished{0};
};

CBandPool& Pool() {
  static CBandPool pool;
  return pool;
}

std::atomic<int> g_threads{0};

}  // namespace

void GpuBands_SetThreads(int threads) { g_threads.store(std::clamp(threads, 0, kMaxThreads)); }

int GpuBands_Threads() {
  const int set = g_threads.load();
  if (set > 0) return set;
  // Asked once: the answer comes from reading a system file, which costs more than a small
  // draw, and this runs for every one.
  static const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, 4);
}

void GpuBands_Run(int count, void (*job)(void*, int), void* param) {
  const int threads = std::min(GpuBands_Threads(), count);
  if (threads <= 1) {
    for (int k = 0; k < count; ++k) job(param, k);
    return;
  }
  Pool().Run(count, threads, job, param);
}

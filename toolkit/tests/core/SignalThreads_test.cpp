/*
 * Checks signals used from several threads. Slot functions must be destroyed while no signal lock
 * is held, and connections must stay usable while emission, disconnection and destruction race
 * each other. Probe detects a held lock from another thread and counts a wait longer than two
 * seconds as blocked. CountDestruction lets the stress tests check that every slot function is
 * destroyed exactly once. The stress tests use atomic flags and spin-waits to force the order they
 * need.
 */
#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Wt;

namespace {

// A slot function whose destructor runs `work` on another thread and records
// whether it got through. Were the destroying thread holding the signal's
// mutex, work that needs that mutex would block until the destructor returned
// (as a Python lock taken by a destructor would deadlock against it).
struct Probe {
  // Shared by the Probe and the case that drives it. It lives on the test's stack, so it outlasts
  // the signal.
  struct Log {
    // Joined once the destroying call returned, before the signal goes away.
    void join() {
      for (auto& t : threads) t.join();
      threads.clear();
    }
    std::vector<std::thread> threads;
    int destroyed = 0;
    int blocked = 0;
    Signals::connection later;  // a connection the signal's destructor has not reached yet
  };

  Probe(Log* log, std::function<void()> work, std::function<void()> onCall = {})
      : log(log), work(std::move(work)), onCall(std::move(onCall)) {}
  // Moving hands the log over and leaves the source without one, so the temporaries left behind by
  // moves count nothing.
  Probe(Probe&& other) noexcept
      : log(std::exchange(other.log, nullptr)),
        work(std::move(other.work)),
        onCall(std::move(other.onCall)) {}
  Probe(const Probe&) = delete;

  ~Probe() {
    if (!log) return;
    ++log->destroyed;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The thread captures its own copy of work and a shared promise, so it stays valid after this
    // destructor returns and the Probe's members are gone.
    log->threads.emplace_back([w = work, done] {
      w();
      done->set_value();
    });
    // Waits at most two seconds. The thread is left running and is joined later through Log::join,
    // once the destroying call has returned, so a held lock is counted instead of hanging the
    // test.
    if (finished.wait_for(std::chrono::seconds(2)) != std::future_status::ready) ++log->blocked;
  }

  void operator()() const {
    if (onCall) onCall();
  }

  Log* log;
  std::function<void()> work;
  std::function<void()> onCall;
};

}  // namespace

TEST(SignalThreads, SlotFunctionsAreDestroyedWithoutTheSignalLocked) {
  struct Case {
    const char* name;
    std::function<void(Probe::Log&)> run;  // connects a Probe and gets it destroyed
  };
  // Each case destroys one Probe a different way: by disconnect, by the slot disconnecting itself
  // during its own call, by destroying the signal, or by destroying the bound target. In each case
  // the work connects to or disconnects from the same signal, which needs its lock.
  const std::vector<Case> cases = {
      {"disconnect",
       [](Probe::Log& log) {
         Signal<> sig;
         Signals::connection c = sig.connect(Probe(&log, [&sig] { sig.connect([] {}); }));
         c.disconnect();
         log.join();
       }},
      {"disconnect of the slot running now",
       [](Probe::Log& log) {
         Signal<> sig;
         Signals::connection c;
         // onCall disconnects the running slot from inside its own call, so the Probe is destroyed
         // only when emit is done with it.
         c = sig.connect(Probe(
             &log, [&sig] { sig.connect([] {}); }, [&c] { c.disconnect(); }));
         sig.emit();
         log.join();
       }},
      {"signal destroyed",
       [](Probe::Log& log) {
         auto sig = std::make_unique<Signal<>>();
         // The work disconnects a connection the signal's destructor has not reached yet, which
         // needs the signal in the middle of its teardown.
         sig->connect(Probe(&log, [&log] { log.later.disconnect(); }));
         log.later = sig->connect([] {});
         sig.reset();
         log.join();
       }},
      {"target destroyed",
       [](Probe::Log& log) {
         Signal<> sig;
         auto target = std::make_unique<WObject>();
         sig.connect(target.get(), Probe(&log, [&sig] { sig.connect([] {}); }));
         target.reset();
         log.join();
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe::Log log;
    c.run(log);
    // Each case must count exactly one Probe destruction, and none of them may have waited the
    // full two seconds.
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.blocked, 0);
  }
}

namespace {

struct CountDestruction {
  explicit CountDestruction(std::atomic<int>* count) : count(count) {}
  CountDestruction(CountDestruction&& other) noexcept
      : count(std::exchange(other.count, nullptr)) {}
  ~CountDestruction() {
    if (count) ++*count;
  }
  std::atomic<int>* count;
};

}  // namespace

// One thread emits while others copy, disconnect and drop connections, and
// another destroys the signal in the middle of the last emission.
TEST(SignalThreads, ConnectionsSurviveConcurrentEmissionAndDestruction) {
  constexpr int iterations = 200;
  constexpr int slotCount = 8;
  constexpr int emissions = 20;

  for (int iteration = 0; iteration < iterations; ++iteration) {
    std::atomic<int> destroyed{0};
    std::atomic<bool> inLastEmission{false}, signalGone{false};
    std::atomic<int> callsAfterDestruction{0};

    auto sig = std::make_unique<Signal<int>>();
    Signal<int>* raw = sig.get();
    // First and never disconnected: the last emission waits in it while the signal is destroyed.
    sig->connect([&, t = CountDestruction(&destroyed)](int n) {
      // Only the last emission waits, and only in this first-connected slot, so the signal is
      // destroyed while that emission is still running and the other slots have not been reached.
      if (n != emissions - 1) return;
      inLastEmission = true;
      while (!signalGone) std::this_thread::yield();
    });
    std::vector<Signals::connection> conns;
    for (int i = 0; i < slotCount; ++i)
      conns.push_back(sig->connect([&, t = CountDestruction(&destroyed)](int) {
        if (signalGone) ++callsAfterDestruction;
      }));

    std::vector<std::thread> threads;
    threads.emplace_back([&] {
      for (int n = 0; n < emissions; ++n) raw->emit(n);
    });
    for (int k = 0; k < 2; ++k)
      threads.emplace_back([&, k] {
        for (int round = 0; round < 4; ++round) {
          // Each worker uses its own copies of the handles. Worker k disconnects index (k * 4 +
          // round) % 8, so worker 0 takes 0 to 3 and worker 1 takes 4 to 7, racing the emitter.
          std::vector<Signals::connection> mine(conns.begin(), conns.end());
          mine[(k * 4 + round) % slotCount].disconnect();
          for (const auto& c : mine) (void)c.isConnected();
        }
      });
    threads.emplace_back([&] {
      while (!inLastEmission) std::this_thread::yield();
      // Runs while the emitter waits inside the first slot. signalGone is set only after the reset
      // returns, which ends that slot's spin and lets the emission resume.
      sig.reset();
      signalGone = true;
      // Disconnecting after the signal is gone must do no harm. c is a copy, so the vector itself
      // is left as it was.
      for (Signals::connection c : conns) c.disconnect();
    });
    for (auto& t : threads) t.join();

    // After the signal is gone, no remaining slot of the last emission may run, and all 8 + 1
    // functions must have been destroyed once each.
    ASSERT_EQ(callsAfterDestruction, 0) << "iteration " << iteration;
    ASSERT_EQ(destroyed, slotCount + 1) << "iteration " << iteration;
    for (const auto& c : conns) ASSERT_FALSE(c.isConnected());
  }
}

TEST(SignalThreads, ConcurrentConnectDisconnectAndEmit) {
  Signal<int> sig;
  std::atomic<int> destroyed{0};
  std::atomic<long> sum{0}, emitted{0};
  std::atomic<bool> stop{false};
  sig.connect([&](int v) { sum += v; });

  std::vector<std::thread> threads;
  for (int k = 0; k < 2; ++k)
    threads.emplace_back([&] {
      // Emitters run at least 100 times and keep going until the connecting thread finishes, so
      // the emissions overlap all of its rounds.
      for (int n = 0; n < 100 || !stop; ++n) {
        sig.emit(1);
        ++emitted;
      }
    });
  threads.emplace_back([&] {
    for (int round = 0; round < 100; ++round) {
      std::vector<Signals::connection> batch;
      for (int i = 0; i < 5; ++i)
        batch.push_back(sig.connect([t = CountDestruction(&destroyed)](int) {}));
      for (auto& c : batch) c.disconnect();
    }
    stop = true;
  });
  for (auto& t : threads) t.join();
  // 100 rounds of 5 connections each give 500 destroyed functions.
  EXPECT_EQ(destroyed, 500);
  // The permanent slot adds 1 per emission, so an emission that skipped it or ran it twice would
  // make sum and emitted differ.
  EXPECT_EQ(sum, emitted);
  EXPECT_TRUE(sig.isConnected());
}

/*
 * Tests signals and connections on one thread: emission order and reentrancy, argument passing,
 * connection handles, slots bound to a target object, and the browser-facing EventSignal and
 * JSignal. Harness keeps the signal inside an Owner or on its own, and add() connects named slots
 * that can run an action during their call. That lets each reentrancy case disconnect, connect,
 * emit again, throw, or destroy the signal in the middle of an emission. Tracked counts when a
 * move-only slot function is destroyed, which shows when a connection releases its function.
 */
#include <Wt/WEvent.h>
#include <Wt/WJavaScript.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Wt;

namespace {

// A move-only slot function that counts its own destruction.
struct Tracked {
  explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
  // The moved-from Tracked loses its counter, so only the final holder counts a destruction.
  Tracked(Tracked&& other) noexcept : destroyed_(std::exchange(other.destroyed_, nullptr)) {}
  Tracked(const Tracked&) = delete;
  ~Tracked() {
    if (destroyed_) ++*destroyed_;
  }
  void operator()() const {}

  int* destroyed_;
};

std::string join(const std::vector<std::string>& items) {
  std::string result;
  // Joins the items with single spaces and no trailing space; an empty list gives an empty string.
  for (const auto& item : items) result += (result.empty() ? "" : " ") + item;
  return result;
}

struct Owner : WObject {
  Signal<int> changed;
};

// The signal under test, its owner, and a log of slot calls "<name><arg>".
struct Harness {
  using Action = std::function<void(Harness&, int)>;

  // Exactly one of owner and loose is set, so alive() tells the destroy cases whether the signal
  // still exists.
  explicit Harness(bool inOwner) {
    if (inOwner)
      owner = std::make_unique<Owner>();
    else
      loose = std::make_unique<Signal<int>>();
  }

  bool alive() const { return owner || loose; }
  // Only usable while alive() is true.
  Signal<int>& sig() { return owner ? owner->changed : *loose; }

  void add(const std::string& name, Action action = {}) {
    // Stores the handle under the slot's name so that actions can disconnect slots by name; adding
    // the same name again replaces the stored handle.
    conns[name] = sig().connect([this, name, action = std::move(action)](int arg) {
      log.push_back(name + std::to_string(arg));
      if (action) action(*this, arg);
      lastFinished = name;  // reads the slot's own state after the action: it must still exist
    });
  }

  std::unique_ptr<Owner> owner;
  std::unique_ptr<Signal<int>> loose;
  std::map<std::string, Signals::connection> conns;
  std::vector<std::string> log;
  std::string lastFinished;
};

}  // namespace

TEST(SignalEmission, ReentrantSlots) {
  struct Case {
    const char* name;
    bool inOwner;
    std::function<void(Harness&)> setup;
    std::string first;  // log of emit(1)
    bool firstThrows;
    std::optional<std::string> second;  // log of emit(2); nullopt: the signal is gone
  };
  // The expected logs state the rules. A slot disconnected during an emission is skipped if it has
  // not run yet. A slot connected during an emission waits for the next one. A nested emit runs
  // all slots before the outer emit resumes, giving A1 A10 B10 B1. An exception stops the emission
  // but keeps the connections. Destroying the signal or its owner stops the remaining slots.
  const std::vector<Case> cases = {
      {"disconnect self", false,
       [](Harness& h) {
         h.add("A");
         h.add("B", [](Harness& h, int) { h.conns["B"].disconnect(); });
         h.add("C");
       },
       "A1 B1 C1", false, "A2 C2"},
      {"disconnect a later slot", false,
       [](Harness& h) {
         h.add("A", [](Harness& h, int) { h.conns["C"].disconnect(); });
         h.add("B");
         h.add("C");
       },
       "A1 B1", false, "A2 B2"},
      {"disconnect an earlier slot", false,
       [](Harness& h) {
         h.add("A");
         h.add("B", [](Harness& h, int) { h.conns["A"].disconnect(); });
         h.add("C");
       },
       "A1 B1 C1", false, "B2 C2"},
      {"connect during emit", false,
       [](Harness& h) {
         h.add("A", [](Harness& h, int arg) {
           if (arg == 1) h.add("D");
         });
         h.add("B");
       },
       "A1 B1", false, "A2 B2 D2"},
      {"recursive emit", false,
       [](Harness& h) {
         h.add("A", [](Harness& h, int arg) {
           if (arg == 1) h.sig().emit(10);
         });
         h.add("B");
       },
       "A1 A10 B10 B1", false, "A2 B2"},
      {"destroy signal in slot", false,
       [](Harness& h) {
         h.add("A");
         h.add("B", [](Harness& h, int) { h.loose.reset(); });
         h.add("C");
       },
       "A1 B1", false, std::nullopt},
      {"destroy owner in slot", true,
       [](Harness& h) {
         h.add("A");
         h.add("B", [](Harness& h, int) { h.owner.reset(); });
         h.add("C");
       },
       "A1 B1", false, std::nullopt},
      {"throw in slot", false,
       [](Harness& h) {
         h.add("A");
         h.add("B", [](Harness&, int arg) {
           if (arg == 1) throw std::runtime_error("slot failed");
         });
         h.add("C");
       },
       "A1 B1", true, "A2 B2 C2"},
      {"disconnect all from inside", false,
       [](Harness& h) {
         h.add("A", [](Harness& h, int) {
           for (auto& [name, conn] : h.conns) conn.disconnect();
         });
         h.add("B");
         h.add("C");
       },
       "A1", false, ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.inOwner);
    c.setup(h);
    if (c.firstThrows)
      EXPECT_THROW(h.sig().emit(1), std::runtime_error);
    else
      h.sig().emit(1);
    EXPECT_EQ(join(h.log), c.first);

    if (c.second) {
      ASSERT_TRUE(h.alive());
      h.log.clear();
      h.sig().emit(2);
      EXPECT_EQ(join(h.log), *c.second);
      // The signal reports being connected only while some slot is left, as the empty second log
      // of the disconnect-all case shows.
      EXPECT_EQ(h.sig().isConnected(), !c.second->empty());
    } else {
      EXPECT_FALSE(h.alive());
      // Slot B destroyed the signal from inside its call and still ran to its end.
      EXPECT_EQ(h.lastFinished, "B");
      for (auto& [name, conn] : h.conns) {
        EXPECT_FALSE(conn.isConnected()) << name;
        // Disconnecting a handle whose signal is gone must do no harm.
        conn.disconnect();
      }
    }
  }
}

TEST(SignalEmission, SlotsTakeAllALeadingPartOrNoneOfTheArguments) {
  Signal<int, std::string> sig;
  std::vector<std::string> log;
  sig.connect([&](int i, const std::string& s) { log.push_back(std::to_string(i) + s); });
  sig.connect([&](int i) { log.push_back(std::to_string(i)); });
  sig.connect([&] { log.push_back("-"); });
  // Move-only, taking its argument by value: the signal moves it in and never copies it.
  sig.connect([&, p = std::make_unique<int>(7)](int, std::string s) {
    log.push_back(std::to_string(*p) + s);
  });

  sig.emit(3, "x");
  sig(4, "y");
  // Each emission calls the four slots in connection order: the full pair, the int alone, nothing,
  // and then the move-only slot, which prints its captured 7 and the string.
  EXPECT_EQ(join(log), "3x 3 - 7x 4y 4 - 7y");
}

TEST(SignalEmission, OrderHoldsAcrossManyDisconnects) {
  Signal<> sig;
  std::vector<std::string> log;
  std::vector<Signals::connection> conns;
  for (int i = 0; i < 30; ++i)
    conns.push_back(sig.connect([&log, i] { log.push_back(std::to_string(i)); }));
  for (int i = 0; i < 30; ++i)
    if (i % 7 != 0) conns[i].disconnect();
  sig.emit();
  sig.connect([&] { log.push_back("new"); });
  conns[7].disconnect();
  sig.emit();
  // The second emission drops 7 and appends the slot connected after the first emission.
  EXPECT_EQ(join(log), "0 7 14 21 28 0 14 21 28 new");
}

TEST(SignalEmission, ReferenceArgumentsReachTheSlotsUncopied) {
  Signal<int&> sig;
  sig.connect([](int& v) { v *= 10; });
  sig.connect([](int& v) { v += 1; });
  int value = 2;
  sig.emit(value);
  // Both slots see the same int, in connection order: 2 * 10 + 1 = 21.
  EXPECT_EQ(value, 21);
}

TEST(Connection, IsAValueThatOutlivesItsSignal) {
  Signals::connection empty;
  EXPECT_FALSE(empty.isConnected());
  empty.disconnect();

  int destroyed = 0;
  auto sig = std::make_unique<Signal<>>();
  Signals::connection a = sig->connect(Tracked(&destroyed));
  // Copies share one connection state.
  Signals::connection b = a;
  Signals::connection moved = std::move(b);
  EXPECT_TRUE(a.isConnected());
  EXPECT_TRUE(moved.isConnected());
  EXPECT_FALSE(b.isConnected());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_TRUE(sig->isConnected());

  moved.disconnect();  // one copy disconnects all, and releases the function at once
  EXPECT_FALSE(a.isConnected());
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(sig->isConnected());
  a.disconnect();
  // A second disconnect through another copy destroys nothing more.
  EXPECT_EQ(destroyed, 1);

  Signals::connection survivor = sig->connect(Tracked(&destroyed));
  Signals::connection other = sig->connect([] {});
  sig.reset();
  // Destroying the signal releases its functions at once, so the count reaches 2 while survivor is
  // still held.
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(survivor.isConnected());
  survivor.disconnect();
  // Copying a dead handle gives another dead handle.
  other = survivor;
  Signals::connection copy(other);
  EXPECT_FALSE(copy.isConnected());
}

TEST(Connection, FunctionDisconnectedWhileRunningIsDestroyedWhenItReturns) {
  Signal<> sig;
  int destroyed = 0;
  Signals::connection self;
  int destroyedDuringCall = -1;
  // The slot disconnects itself while it runs; its function, which holds the Tracked, must survive
  // until the call returns.
  self = sig.connect([&, t = Tracked(&destroyed)] {
    self.disconnect();
    destroyedDuringCall = destroyed;
    EXPECT_FALSE(self.isConnected());
  });
  sig.emit();
  // The count is 0 inside the call and 1 after it, and a second emission neither calls nor
  // destroys anything.
  EXPECT_EQ(destroyedDuringCall, 0);
  EXPECT_EQ(destroyed, 1);
  sig.emit();
  EXPECT_EQ(destroyed, 1);
}

namespace {

struct Receiver : WObject {
  int calls = 0;
  void onValue(int v) { calls += v; }
  void onNothing() { ++calls; }
};

}  // namespace

TEST(SignalTarget, SlotsBoundToATargetDisconnectWhenItDies) {
  Signal<int> sig;
  auto receiver = std::make_unique<Receiver>();
  Receiver* r = receiver.get();
  int destroyed = 0;
  int plain = 0;
  std::vector<Signals::connection> bound = {
      sig.connect(r, &Receiver::onValue),
      sig.connect(r, &Receiver::onNothing),
      sig.connect(r, [r, t = Tracked(&destroyed)](int v) { r->calls += 100 * v; }),
  };
  Signals::connection unbound = sig.connect([&](int) { ++plain; });

  sig.emit(1);
  // onValue adds 1, onNothing adds 1 and the lambda adds 100, giving 102; a bound slot may take
  // fewer arguments than the signal passes.
  EXPECT_EQ(r->calls, 102);

  receiver.reset();
  EXPECT_EQ(destroyed, 1);  // released with the target, not with the signal
  for (const auto& c : bound) EXPECT_FALSE(c.isConnected());
  EXPECT_TRUE(unbound.isConnected());
  sig.emit(1);
  // The unbound slot ran in both emissions, while the bound slots were cut together with the
  // receiver.
  EXPECT_EQ(plain, 2);
}

TEST(SignalTarget, TargetDestroyedByAnEarlierSlotIsNotCalled) {
  Signal<> sig;
  auto receiver = std::make_unique<Receiver>();
  // The first slot resets the receiver, so the target check must then skip both slots bound to it.
  sig.connect([&] { receiver.reset(); });
  sig.connect(receiver.get(), &Receiver::onNothing);
  sig.connect(receiver.get(), [r = receiver.get()] { r->onNothing(); });
  sig.emit();  // the later slots would call into the freed receiver
  EXPECT_EQ(receiver, nullptr);
}

TEST(SignalTarget, SlotsBoundToAnObjectDuringItsDestructionAreNeverCalled) {
  struct Child : WObject {
    std::function<void()> onDestroy;
    ~Child() override { onDestroy(); }
  };
  Signal<> sig;
  int called = 0;
  Signals::connection fromDerived, fromChild;

  auto parent = std::make_unique<Child>();
  Child* p = parent.get();
  // Released first when the object dies; its destructor emits while later bound slots still wait to
  // be cut.
  struct EmitOnRelease {
    Signal<>* sig;
    explicit EmitOnRelease(Signal<>* sig) : sig(sig) {}
    EmitOnRelease(EmitOnRelease&& o) noexcept : sig(std::exchange(o.sig, nullptr)) {}
    ~EmitOnRelease() {
      if (sig) sig->emit();
    }
    void operator()() const {}
  };
  sig.connect(p, EmitOnRelease(&sig));
  // The emission made while the functor above is released must still skip this slot, even though
  // it has not been cut yet.
  sig.connect(p, [&] { ++called; });
  // Connected in the derived destructor, while the WObject part still lives...
  p->onDestroy = [&] { fromDerived = sig.connect(p, [&] { ++called; }); };
  // ...and in a child's destructor, once the parent has started to go.
  p->addChild(std::make_unique<Child>())->onDestroy = [&] {
    fromChild = sig.connect(p, [&] { ++called; });
  };
  parent.reset();

  // No slot bound to p ever ran, including the slots connected during its destruction, and those
  // connections end up disconnected.
  EXPECT_EQ(called, 0);
  sig.emit();
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(fromDerived.isConnected());
  EXPECT_FALSE(fromChild.isConnected());
  EXPECT_FALSE(sig.isConnected());
}

namespace {

struct Widgetish : WObject {
  // Records the ids the object is told about when one of its signals becomes exposed.
  void signalExposed(EventSignalBase& s) override { exposed.push_back(s.id()); }
  void onClick() { ++clicks; }

  std::vector<unsigned> exposed;
  int clicks = 0;
  EventSignal<> clicked{"click", this};
  EventSignal<WMouseEvent> mouseWentDown{"mousedown", this};
  JSignal<int, std::string> custom{this, "custom"};
};

}  // namespace

TEST(EventSignal, ConnectExposesTheSignalAndTellsTheSenderOnce) {
  Widgetish w;
  EXPECT_STREQ(w.clicked.name(), "click");
  EXPECT_EQ(w.clicked.sender(), &w);
  EXPECT_FALSE(w.clicked.isExposedSignal());
  EXPECT_NE(w.clicked.id(), w.mouseWentDown.id());
  EXPECT_NE(w.clicked.id(), w.custom.id());

  w.clicked.connect([] {});
  w.clicked.connect(&w, &Widgetish::onClick);
  w.clicked.exposeSignal();
  EXPECT_TRUE(w.clicked.isExposedSignal());
  // clicked appears only once, although it was both connected and exposed explicitly.
  EXPECT_EQ(w.exposed, std::vector<unsigned>{w.clicked.id()});

  w.mouseWentDown.connect(&w, [](const WMouseEvent&) {});
  w.custom.connect([](int) {});
  // Connecting a slot to the other signals, bound or not, exposes them and tells the sender.
  EXPECT_EQ(w.exposed,
            (std::vector<unsigned>{w.clicked.id(), w.mouseWentDown.id(), w.custom.id()}));

  // A signal with no sender is still exposed by connect.
  EventSignal<> orphan("click", nullptr);
  orphan.connect([] {});
  EXPECT_TRUE(orphan.isExposedSignal());

  EXPECT_FALSE(w.clicked.defaultActionPrevented());
  w.clicked.preventDefaultAction();
  w.clicked.preventPropagation();
  EXPECT_TRUE(w.clicked.defaultActionPrevented());
  EXPECT_TRUE(w.clicked.propagationPrevented());
  // Passing false clears the default-action flag again.
  w.clicked.preventDefaultAction(false);
  EXPECT_FALSE(w.clicked.defaultActionPrevented());
}

TEST(EventSignal, BrowserEventsReachTheSlots) {
  Widgetish w;
  std::vector<std::string> log;
  w.clicked.connect(&w, &Widgetish::onClick);
  w.mouseWentDown.connect(
      [&](const WMouseEvent& e) { log.push_back(std::to_string(e.window().x)); });
  w.mouseWentDown.connect([&] { log.push_back("-"); });
  w.custom.connect([&] { log.push_back("custom"); });

  JavaScriptEvent js;
  js.type = "mousedown";
  js.clientX = 42;
  // Processing a browser event emits the signal. For mousedown, the slots get a WMouseEvent built
  // from that event, so clientX shows up as window().x.
  w.clicked.processJavaScriptEvent(js);
  w.mouseWentDown.processJavaScriptEvent(js);
  w.custom.processJavaScriptEvent(js);  // a JSignal takes its arguments elsewhere
  w.clicked.emit();
  // One click comes from the processed event and one from emit().
  EXPECT_EQ(w.clicks, 2);
  EXPECT_EQ(join(log), "42 -");
}

TEST(JSignal, ParsesEachArgumentAsItsType) {
  WObject sender;
  JSignal<int, long long, double, bool, std::string, WString> sig(&sender, "values");
  std::vector<std::string> got;
  sig.connect([&](int i, long long ll, double d, bool b, const std::string& s, const WString& ws) {
    got.push_back(std::to_string(i) + "|" + std::to_string(ll) + "|" + std::to_string(d) + "|" +
                  (b ? "T" : "F") + "|" + s + "|" + ws.toUTF8());
  });

  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* emitted;  // null: rejected
  };
  const std::vector<Case> cases = {
      {"good",
       {"-3", "9007199254740993", "0.5", "true", "a b", "\xc3\xa9"},
       "-3|9007199254740993|0.500000|T|a b|\xc3\xa9"},
      {"bool as digit", {"0", "0", "1e3", "0", "", ""}, "0|0|1000.000000|F||"},
      {"too few", {"1", "2", "3", "true", "s"}, nullptr},
      {"too many", {"1", "2", "3", "true", "s", "w", "x"}, nullptr},
      {"bad int", {"1x", "2", "3", "true", "s", "w"}, nullptr},
      {"empty int", {"", "2", "3", "true", "s", "w"}, nullptr},
      {"int with spaces", {" 1", "2", "3", "true", "s", "w"}, nullptr},
      {"int as decimal", {"1.5", "2", "3", "true", "s", "w"}, nullptr},
      {"int out of range", {"2147483648", "2", "3", "true", "s", "w"}, nullptr},
      {"int64 out of range", {"1", "9223372036854775808", "3", "true", "s", "w"}, nullptr},
      {"double out of range", {"1", "2", "1e999", "true", "s", "w"}, nullptr},
      {"bad double", {"1", "2", "x", "true", "s", "w"}, nullptr},
      {"bad bool", {"1", "2", "3", "yes", "s", "w"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    // processJavaScriptArgs returns true and emits once only when the argument count matches and
    // each string parses fully as its type; on failure nothing is emitted.
    EXPECT_EQ(sig.processJavaScriptArgs(c.args), c.emitted != nullptr);
    if (c.emitted)
      EXPECT_EQ(got, std::vector<std::string>{c.emitted});
    else
      EXPECT_TRUE(got.empty());
  }

  JSignal<> bare(&sender, "bare");
  int bareCalls = 0;
  bare.connect([&] { ++bareCalls; });
  EXPECT_TRUE(bare.processJavaScriptArgs({}));
  // A signal without arguments accepts only an empty list.
  EXPECT_FALSE(bare.processJavaScriptArgs({"1"}));
  EXPECT_EQ(bareCalls, 1);

  JSignal<unsigned> count(&sender, "count");
  // An unsigned argument rejects a negative number.
  EXPECT_FALSE(count.processJavaScriptArgs({"-1"}));
}

TEST(JSignal, CreateCallNamesTheSenderAndTheSignal) {
  WObject sender;
  JSignal<int, std::string> sig(&sender, "moved", true);
  EXPECT_EQ(sig.jsName(), "moved");
  EXPECT_STREQ(sig.name(), "moved");
  EXPECT_TRUE(sig.collectSlotJavaScript());
  // The call quotes the sender's id and the signal name, then appends each argument text exactly
  // as given, without quotes.
  EXPECT_EQ(sig.createCall({"e.x", "'a'"}), "Wt.emit(\"" + sender.id() + "\",\"moved\",e.x,'a')");
  EXPECT_EQ(sig.createCall({}), "Wt.emit(\"" + sender.id() + "\",\"moved\")");

  // Names go through the page's one string encoder: quotes and markup cannot end the call.
  JSignal<> global(nullptr, "it's \"</script>");
  // With no sender, the id written is "Wt". The single quote passes through unchanged, while the
  // double quote and the angle brackets are escaped.
  EXPECT_EQ(global.createCall({}), "Wt.emit(\"Wt\",\"it's \\\"\\u003c/script\\u003e\")");
}

// Reports of a slot that raised: which session and which signal, and one report for a failure
// that repeats.
//
// A slot that raised went to sys.unraisablehook as Python's bare "Exception ignored in:
// <function ...>", every time: 500 clicks on a broken button made 2,500 lines, none saying
// whose. The first failure of a kind (the connection it came from, the session, the exception
// type and the line that raised it) goes to the hook with an err_msg naming the session (by
// the log's name, "session 17", never its id) and the signal; the same failure again within
// kFoldWindow is only counted, and once the window is over the count is logged in one line,
// "... repeated 499 times" (the toolkit's log, beside the server's own lines). A failure after
// the window is reported in full again.
#pragma once

#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>
#include <nanobind/nanobind.h>

#include <chrono>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace korvel {

namespace nb = nanobind;

/// How long the same failure of a slot is counted instead of reported.
inline constexpr std::chrono::seconds kFoldWindow{10};

/// Where a slot is connected, as its reports name it. Trivially copied: a slot holds one.
struct SlotSite {
  std::uint64_t connection = 0;            ///< numbered as connected, never reused
  const char *event = nullptr;             ///< an event signal's name ("click"), or null
  const std::type_info *sender = nullptr;  ///< its sender's class, or null
  const std::type_info *signal = nullptr;  ///< the signal's class
};

/// A new connection's number.
std::uint64_t next_connection_number() noexcept;

/// The site of a slot about to be connected to signal.
template <class Sig>
SlotSite slot_site(const Sig &signal) {
  SlotSite site;
  site.connection = next_connection_number();
  site.signal = &typeid(Sig);
  if constexpr (std::is_base_of_v<Wt::EventSignalBase, Sig>) {
    // A JSignal's name is its own string, gone with it; an event signal's outlives it.
    if constexpr (!std::is_base_of_v<Wt::Signals::Impl::JSignalBase, Sig>)
      site.event = signal.name();
    if (const Wt::WObject *sender = signal.sender()) site.sender = &typeid(*sender);
  }
  return site;
}

/// Reports what a slot connected at site raised, as the header says. Holding the
/// interpreter lock; consumes the error.
void report_slot_error(nb::python_error &error, nb::handle callable, const SlotSite &site) noexcept;

/// Logs the counts of the failures counted so far and starts them again (at exit, and for
/// tests).
void flush_slot_error_repeats() noexcept;

/// Finds the type of sys.unraisablehook's argument, which Python does not name, and flushes
/// the counts at exit. At module initialization, holding the interpreter lock.
void install_slot_error_reports();

}  // namespace korvel

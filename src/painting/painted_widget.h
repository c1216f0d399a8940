// PyPaintedWidget, the toolkit's painted widget painted by a Python callable: the class
// behind the Python WPaintedWidget, declared here so that the clickable areas' binding can
// add its members to it.
#pragma once

#include <Wt/WPaintedWidget.h>
#include <nanobind/nanobind.h>

#include <atomic>

#include "core/signals.h"

namespace korvel {

namespace nb = nanobind;

/// A painted widget whose paintEvent() calls a Python callable with a WPainter lent for the
/// call (see painter.cpp).
class PyPaintedWidget final : public Wt::WPaintedWidget {
 public:
  ~PyPaintedWidget() override;

  /// Installs paint (the caller holds the interpreter lock); the previous callable, if any,
  /// is released here, under the lock.
  void setCallback(nb::object paint);

  /// Lets every widget's callable go (at interpreter exit, with the interpreter lock held).
  static void releaseAll();

  /// Tells the collector about the callable.
  int traverse(visitproc visit, void *arg) const;

 protected:
  void paintEvent(Wt::WPaintDevice *device) override;

 private:
  std::atomic<bool> installed_{false};  // set once a callable is installed, never cleared
  SharedCallable callback_;             // read and replaced under the interpreter lock
};

}  // namespace korvel

// The one-to-one mapping shared by the identity and read-only proxies: a proxy index carries
// the source index's row, column and id, and every source signal is passed on mapped.
#pragma once

#include <Wt/WAbstractProxyModel.h>

#include <vector>

namespace Wt::detail {

/// Connects to every change signal of source and re-emits it from proxy with mapped indexes.
std::vector<Signals::connection> forwardIdentitySignals(WAbstractProxyModel& proxy,
                                                        WAbstractItemModel& source);

}  // namespace Wt::detail

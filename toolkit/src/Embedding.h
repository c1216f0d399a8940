// The toolkit's interface for a host that embeds it (the Python binding): what such a host
// needs beyond Wt's public API, and the one toolkit header it includes from outside
// toolkit/include. Every header gathered here includes only standard and public headers and
// its own siblings, so the host needs no other include path.
//
//   web/SessionObjects.h     destroying an object in its session; giving up the host's own
//                            lock while waiting for a session's
//   web/ContextExchange.h    lending a thread's current application to another thread
//   web/SessionCount.h       live sessions and heap trims, for tests
//   web/SessionName.h        what the log calls the session a thread works for
//   core/detail/log.h        the toolkit's log lines, which the host's own go with
//   http/server/ServerAccess.h  a WServer's limits, options and state
//   http/client/ClientAccess.h  stopping the client thread; whether a client is idle
//   http/detail/SpoolTestHook.h  slowing or holding the writes of uploads to disk, for tests
//   json/ParseEvents.h       reading a document as a stream of values, with no tree
//   widgets/detail/FloatingPopups.h  taking a popup out of the dialog layer it floats in
#pragma once

#include "core/detail/log.h"
#include "http/client/ClientAccess.h"
#include "http/detail/SpoolTestHook.h"
#include "http/server/ServerAccess.h"
#include "json/ParseEvents.h"
#include "web/ContextExchange.h"
#include "web/SessionCount.h"
#include "web/SessionName.h"
#include "web/SessionObjects.h"
#include "widgets/detail/FloatingPopups.h"

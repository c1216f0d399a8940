// Upload requests (?request=upload, a POST of multipart/form-data from a WFileUpload, or of one
// file of a WFileDropWidget, named by &f=<serial>): the
// head is admitted before any of the body is read (the session and its token in the
// X-Wt-Session and X-Wt-Token headers, the browser cookie with cookie tracking) and its
// declared length weighed against max-request-size before any of the body is read, then the
// body streams through the multipart parser into spool files, counted against
// max-request-size on the bytes that arrive. What it brings is applied to the widget
// holding the session lock.
#pragma once

#include <memory>

#include "http/detail/SessionDispatcher.h"

namespace Wt::web {

struct DispatcherCore;

/// Admits an upload request's head; null (and refusal set) when refused.
std::shared_ptr<Http::detail::UploadSink> openUpload(DispatcherCore& core,
                                                     const Http::detail::RequestData& head,
                                                     int& refusal);

}  // namespace Wt::web

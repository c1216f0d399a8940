// Decoding of what the browser runtime POSTs (?request=event, poll or keepalive): an
// application/x-www-form-urlencoded body, decoded strictly and within limits.
//
//   every request   sid=<session id>&tok=<token>[&ck=1]   (ids: 32 lower-case hex digits)
//   poll            &ack=<last answer number applied>
//   event           &seq=<n>[&ack=<n>]  then one of
//                     &sig=<signal id>&el=<element id>&type=<DOM type>[&cx=..&cy=..&px=..
//                      &py=..&sx=..&sy=..&wx=..&wy=..&dx=..&dy=..&btn=..&mod=..&kc=..&cc=..&wd=..
//                      &tt=..&ttt=..&ct=.. (touch lists: touches separated by ';', each nine
//                      integers: id,cx,cy,px,py,sx,sy,wx,wy) &gs=..&gr=.. (a gesture's scale
//                      and rotation) &scx=..&scy=..&vw=..&vh=.. (scroll position, viewport)
//                      &ds=<dragged element id>&dm=<its mime type>]
//                     &js=<JSignal name>&el=<sender id>[&a0=<text>..&a5=<text>]
//                                                      (Wt.emit: arguments from a0, none left out)
//                     &path=<internal path>            (the user navigated)
//                     (neither: form values only)
//                   and any number (up to the limit) of &f.<form element name>=<value>
//                   [&sel=<start>:<end>:<form element name>]  (the focused text field's
//                                                      selection, in code points)
//
// A key the request kind does not have, a repeated key, a bad escape or number, a missing
// required key, or too many fields is an error. Text comes out as valid UTF-8.
#pragma once

#include <Wt/WEvent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Wt::web {

/// Which runtime request a body belongs to (the query's request parameter).
enum class RuntimeRequestKind { Event, Poll, KeepAlive };

/// Bounds on a runtime request.
struct RuntimeRequestLimits {
  std::size_t maxFormValues = 256;       ///< f.<name> fields per event
  std::size_t maxNameBytes = 256;        ///< element ids and form element names
  std::size_t maxPathBytes = 4096;       ///< an internal path
  std::size_t maxArgumentBytes = 65536;  ///< one argument of a JSignal
  std::size_t maxTouches = 32;           ///< touches in each list of a touch event
};

/// What the browser reported for an event.
enum class EventKind {
  None,              ///< form values only
  Signal,            ///< a DOM event for an exposed signal
  InternalPath,      ///< navigation to an internal path (a link, back or forward)
  JavaScriptSignal,  ///< a JSignal emitted by the page's JavaScript (Wt.emit)
};

/// A decoded runtime request.
struct RuntimeRequest {
  std::string sessionId;        ///< sid
  std::string token;            ///< tok
  bool cookiesEnabled = false;  ///< ck: the browser keeps cookies
  std::uint64_t seq = 0;        ///< events: 1 for the first, then one more each
  std::uint64_t ack = 0;        ///< the last answer number the page applied
  EventKind kind = EventKind::None;
  unsigned signalId = 0;   ///< Signal: the signal's id
  std::string elementId;   ///< Signal: the element that listened; JavaScriptSignal: the sender
  std::string signalName;  ///< JavaScriptSignal: the signal's name
  std::vector<std::string> arguments;  ///< JavaScriptSignal: the arguments, in order
  JavaScriptEvent event;               ///< Signal: the event details
  std::string internalPath;            ///< InternalPath: starts with '/'
  std::vector<std::pair<std::string, std::string>> formValues;  ///< name, value; names unique
  std::string selectionOwner;  ///< sel: the focused text field's form element name, or ""
  int selectionStart = -1;     ///< sel: where its selection starts (code points)
  int selectionEnd = -1;       ///< sel: where it ends, the cursor (start when nothing is selected)
};

/// Decodes body as a request of the given kind into out; false (with a reason) on an error.
bool decodeRuntimeRequest(RuntimeRequestKind kind, std::string_view body,
                          const RuntimeRequestLimits& limits, RuntimeRequest& out,
                          std::string& error);

/// Whether text is a session id or token as the toolkit makes them (32 lower-case hex digits).
bool isWellFormedSecret(std::string_view text) noexcept;

}  // namespace Wt::web

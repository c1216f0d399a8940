// The value type of item models (cpp17::any, the standard std::any under the toolkit's name)
// and the helpers that read a value as text or as a number.
#pragma once

#include <Wt/WString.h>

#include <any>

namespace Wt {

namespace cpp17 {
/// The type-erased value of a model cell.
using any = std::any;
using std::any_cast;
}  // namespace cpp17

/// Returns the value as text: strings as they are, numbers in their shortest exact form,
/// booleans as "true"/"false", dates and times in their default format; an empty value gives
/// an empty string. A non-empty format is applied printf-style to numbers and as a date
/// format to dates and times. A value of a type the toolkit does not know gives an empty
/// string.
WString asString(const cpp17::any& v, const WString& formatString = WString());

/// Returns the value as a number: numbers as they are, booleans as 0 or 1, text parsed as a
/// number (NaN when it is not one), dates as their Julian day; NaN for any other value.
double asNumber(const cpp17::any& v);

namespace Impl {
/// Orders two values: an empty value before any other, numbers numerically, text by code
/// point, dates and times chronologically, other mixes by their text. Returns <0, 0 or >0.
int compare(const cpp17::any& d1, const cpp17::any& d2);
}  // namespace Impl

}  // namespace Wt

/*
 * Axis of a Cartesian chart. It stores the scale, location, fixed limits, which ends are
 * automatic, the title, grid lines and label format, and it turns a value range into limits and
 * labelled ticks. Each setter calls changed(), which repaints the owning chart while one is
 * attached. limitsFor widens a data range to whole steps; the chart stores the result in
 * shownMinimum_ and shownMaximum_, and minimum() and maximum() of an automatic end ask the chart
 * to recompute them first. ticks gives evenly stepped ticks, one tick per decade on log scales, or
 * calendar months and years for long date steps.
 */
#include <Wt/Chart/WAxis.h>
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/WAny.h>
#include <Wt/WDate.h>
#include <Wt/WDateTime.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Wt {
namespace Chart {

namespace {

// About one label per this many pixels.
constexpr double kPixelsPerTick = 50;
// At most this many ticks, whatever the axis length.
constexpr int kMaxTicks = 100;

// The number of decimals a step needs (0.25 needs two, 5 none).
int decimalsFor(double step) {
  // Counts how often the step must be multiplied by ten to become whole, within a relative
  // tolerance and at most 12 times. For example, 0.25 becomes 2.5 and then 25, giving 2. Zero,
  // negative and non-finite steps give 0.
  if (!(step > 0) || !std::isfinite(step)) return 0;
  int decimals = 0;
  double scaled = step;
  while (decimals < 12 && std::abs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
    scaled *= 10;
    ++decimals;
  }
  return decimals;
}

std::string fixed(double value, int decimals) {
  char buffer[352];  // the longest double in fixed notation, with 12 decimals
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A failed conversion prints "0" rather than a partial number.
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

bool isFinite(double v) { return std::isfinite(v); }

}  // namespace

// Y2 starts hidden and located at the maximum; the other axes start visible and located at the
// minimum.
WAxis::WAxis(WCartesianChart* chart, Axis id)
    : chart_(chart),
      id_(id),
      visible_(id != Axis::Y2),
      location_(id == Axis::Y2 ? AxisValue::Maximum : AxisValue::Minimum) {}

WAxis::~WAxis() = default;

void WAxis::changed() {
  if (chart_) chart_->update();
}

void WAxis::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  changed();
}

void WAxis::setLocation(AxisValue value) {
  // A value that is not one of the four means the minimum.
  switch (value) {
    case AxisValue::Minimum:
    case AxisValue::Maximum:
    case AxisValue::Zero:
    case AxisValue::Both:
      break;
    default:
      value = AxisValue::Minimum;
  }
  location_ = value;
  changed();
}

void WAxis::setScale(AxisScale scale) {
  scale_ = scale;
  changed();
}

void WAxis::setMinimum(double minimum) {
  // Non-finite values are ignored. Setting a minimum stops that end from being automatic.
  if (!isFinite(minimum)) return;
  minimum_ = minimum;
  autoLimits_.clear(AxisValue::Minimum);
  changed();
}

void WAxis::setMaximum(double maximum) {
  if (!isFinite(maximum)) return;
  maximum_ = maximum;
  autoLimits_.clear(AxisValue::Maximum);
  changed();
}

void WAxis::setRange(double minimum, double maximum) {
  // Ignored unless both ends are finite and minimum is below maximum. A valid range makes both
  // ends fixed.
  if (!isFinite(minimum) || !isFinite(maximum) || !(minimum < maximum)) return;
  minimum_ = minimum;
  maximum_ = maximum;
  autoLimits_ = WFlags<AxisValue>();
  changed();
}

double WAxis::minimum() const {
  if (!autoLimits_.test(AxisValue::Minimum)) return minimum_;
  // Without a chart, the last limits the chart computed are returned.
  if (chart_) chart_->computeLimits();
  return shownMinimum_;
}

double WAxis::maximum() const {
  if (!autoLimits_.test(AxisValue::Maximum)) return maximum_;
  if (chart_) chart_->computeLimits();
  return shownMaximum_;
}

void WAxis::setAutoLimits(WFlags<AxisValue> locations) {
  // Only the Minimum and Maximum flags are kept.
  autoLimits_ = locations & (AxisValue::Minimum | AxisValue::Maximum);
  changed();
}

void WAxis::setTitle(const WString& title) {
  title_ = title;
  changed();
}

void WAxis::setGridLinesEnabled(bool enabled) {
  gridLines_ = enabled;
  changed();
}

void WAxis::setLabelFormat(const WString& format) {
  labelFormat_ = format;
  changed();
}

double WAxis::step(double minimum, double maximum, double pixels) const {
  const double range = maximum - minimum;
  // An empty, inverted or non-finite range gets a step of 1.
  if (!(range > 0) || !isFinite(range)) return 1;
  // Aims at one tick per 50 pixels, between 1 and 100 ticks, then rounds the raw step up to 1, 2
  // or 5 times a power of ten. For example, a range of 100 over 400 pixels wants 8 ticks, so raw
  // is 12.5, magnitude is 10 and residual is 1.25, and the step becomes 20.
  const int wanted = std::clamp(static_cast<int>(pixels / kPixelsPerTick), 1, kMaxTicks);
  const double raw = range / wanted;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double residual = raw / magnitude;
  double nice = residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 5 ? 5 : 10;
  double result = nice * magnitude;
  // Never more ticks than the bound, even where rounding went the other way.
  while (range / result > kMaxTicks) result *= 2;
  return result;
}

WString WAxis::label(double value) const {
  switch (scale_) {
    case AxisScale::Date:
      // Date values are Julian day numbers rounded to whole days. A value too large to be a day,
      // or one giving an invalid date, falls through to the number formatting below.
      if (std::abs(value) < 1e9) {
        WDate date = WDate::fromJulianDay(static_cast<int>(std::round(value)));
        if (date.isValid()) return date.toString("yyyy-MM-dd");
      }
      break;
    case AxisScale::DateTime:
      // DateTime values are seconds since the Unix epoch.
      if (std::abs(value) < 1e13) {
        WDateTime time = WDateTime::fromTime_t(static_cast<std::time_t>(std::round(value)));
        if (time.isValid()) return time.toString();
      }
      break;
    default:
      break;
  }
  if (!labelFormat_.empty()) return asString(cpp17::any(value), labelFormat_);
  // Without a label format, the value is printed rounded to a whole number.
  return WString::fromUTF8(fixed(value, 0));
}

namespace {

// The ticks of a log scale over [minimum, maximum], minimum > 0: one a decade.
std::vector<WAxis::Tick> logTicks(double minimum, double maximum, const WString& labelFormat) {
  std::vector<WAxis::Tick> result;
  // The tolerance keeps an exact power of ten whose logarithm comes out a hair off from being
  // skipped. For example, 0.05 to 300 gives ticks 0.1, 1, 10 and 100.
  const int first = static_cast<int>(std::ceil(std::log10(minimum) - 1e-9));
  const int last = static_cast<int>(std::floor(std::log10(maximum) + 1e-9));
  for (int e = first; e <= last && result.size() < kMaxTicks; ++e) {
    const double v = std::pow(10.0, e);
    // A negative exponent needs that many decimals, so 10^-2 prints as 0.01.
    result.push_back({v, labelFormat.empty() ? WString::fromUTF8(fixed(v, e < 0 ? -e : 0))
                                             : asString(cpp17::any(v), labelFormat)});
  }
  return result;
}

// The ticks of a date scale with steps of about s days that fall on the calendar: the first
// of every 1, 2, 3 or 6 months, or of January every 1, 2, 5, 10... years. False when
// [minimum, maximum] has no valid dates at its ends.
bool calendarTicks(double minimum, double maximum, double s, std::vector<WAxis::Tick>& result) {
  const WDate from = WDate::fromJulianDay(static_cast<int>(std::ceil(minimum)));
  const WDate to = WDate::fromJulianDay(static_cast<int>(std::floor(maximum)));
  if (!from.isValid() || !to.isValid()) return false;
  int months = 0;
  // Below 300 days, the step is the shortest of 1, 2, 3 or 6 months that reaches 90% of s. For
  // example, s = 50 needs 45 days, which rejects 30.4 and takes 2 months.
  if (s < 300) {
    for (int m : {1, 2, 3, 6})
      if (m * 30.4 >= s * 0.9) {
        months = m;
        break;
      }
    if (!months) months = 12;
  } else {
    // Longer steps round the years to 1, 2 or 5 times a power of ten, with at least one year. For
    // example, s = 1000 is 2.74 years, which rounds to 5, so 60 months.
    const double years = s / 365.25;
    const double magnitude = std::pow(10.0, std::floor(std::log10(years)));
    const double r = years / magnitude;
    months = 12 * static_cast<int>(std::max(1.0, (r <= 1   ? 1
                                                  : r <= 2 ? 2
                                                  : r <= 5 ? 5
                                                           : 10) *
                                                     magnitude));
  }
  int year = from.year(), month = from.month();
  // The first tick is the first day of a month on or after minimum.
  if (from.day() != 1 && ++month > 12) {
    month = 1;
    ++year;
  }
  // Align to the step: months to a multiple of the step in the year, years to theirs.
  if (months < 12) {
    // Moves the start onto the step. With a 3-month step starting in February, the start moves to
    // April, so ticks fall in January, April, July and October.
    while ((month - 1) % months != 0)
      if (++month > 12) {
        month = 1;
        ++year;
      }
  } else {
    // Yearly ticks start on January 1 of a year divisible by the number of years in the step.
    if (month != 1) {
      month = 1;
      ++year;
    }
    const int every = months / 12;
    while (year % every != 0) ++year;
  }
  while (result.size() < kMaxTicks) {
    const WDate d(year, month, 1);
    if (!d.isValid() || d.toJulianDay() > to.toJulianDay()) break;
    result.push_back({double(d.toJulianDay()), d.toString(months >= 12 ? "yyyy" : "yyyy-MM")});
    // Advancing past December carries into the year: month 11 plus 3 gives 14, which becomes month
    // 2 of the next year.
    month += months;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  }
  return true;
}

}  // namespace

std::vector<WAxis::Tick> WAxis::ticks(double minimum, double maximum, double pixels) const {
  std::vector<Tick> result;
  // An empty, inverted or non-finite range has no ticks. A log scale also needs a positive
  // minimum.
  if (!isFinite(minimum) || !isFinite(maximum) || !(minimum < maximum)) return result;
  if (scale_ == AxisScale::Log)
    return minimum > 0 ? logTicks(minimum, maximum, labelFormat_) : result;
  double s = step(minimum, maximum, pixels);
  // Date steps of two weeks or more are tried on the calendar first. That happens only with no
  // label format and both ends within 1e8 days; otherwise the step stays a whole number of days.
  if (scale_ == AxisScale::Date) {
    s = std::max(s, 1.0);  // a label per day at most
    // Longer steps fall on the calendar.
    if (s >= 14 && labelFormat_.empty() && std::abs(minimum) < 1e8 && std::abs(maximum) < 1e8 &&
        calendarTicks(minimum, maximum, s, result))
      return result;
  }
  const int decimals = decimalsFor(s);
  // Ticks are the multiples of the step inside the range. For example, 0 to 100 with step 20 gives
  // 0, 20 … 100, and the tolerance keeps the last one. There are never more than 101 ticks.
  const double start = std::ceil(minimum / s - 1e-9);
  for (int i = 0; i < kMaxTicks + 1; ++i) {
    double v = (start + i) * s;
    if (v > maximum + s * 1e-9) break;
    if (std::abs(v) < s * 1e-9) v = 0;  // never "-0"
    WString text;
    // Date scales and custom formats go through label(). Plain numbers get exactly the decimals
    // the step needs, so a step of 0.25 prints 0.25, 0.50, 0.75.
    if (scale_ == AxisScale::Date || scale_ == AxisScale::DateTime || !labelFormat_.empty())
      text = label(v);
    else
      text = WString::fromUTF8(fixed(v, decimals));
    result.push_back({v, text});
  }
  return result;
}

std::pair<double, double> WAxis::limitsFor(double dataMinimum, double dataMaximum, double pixels,
                                           bool includeZero) const {
  const bool autoMin = autoLimits_.test(AxisValue::Minimum);
  const bool autoMax = autoLimits_.test(AxisValue::Maximum);
  // Automatic ends start from the data; fixed ends start from the set limits.
  double lo = autoMin ? dataMinimum : minimum_;
  double hi = autoMax ? dataMaximum : maximum_;
  if (scale_ == AxisScale::Log) {
    // On a log scale, a non-positive or non-finite end is replaced: an automatic minimum by 1, the
    // maximum by 10, and any minimum still bad by a tenth of the maximum. Automatic ends then move
    // out to powers of ten, so data from 3 to 450 gets 1 to 1000.
    if (!(lo > 0) || !isFinite(lo)) lo = autoMin ? 1 : lo;
    if (!(hi > 0) || !isFinite(hi)) hi = 10;
    if (!(lo > 0)) lo = hi / 10;
    if (autoMin) lo = std::pow(10.0, std::floor(std::log10(lo) + 1e-9));
    if (autoMax) hi = std::pow(10.0, std::ceil(std::log10(hi) - 1e-9));
    // A collapsed log range widens by one decade, downwards only when just the minimum is
    // automatic and upwards otherwise.
    if (!(lo < hi)) {
      if (autoMax || !autoMin)
        hi = lo * 10;
      else
        lo = hi / 10;
    }
    return {lo, hi};
  }
  // With no data the range is 0 to 1. With only one end known, the range extends one unit beyond
  // it.
  if (!isFinite(lo) || !isFinite(hi)) {  // no data
    if (!isFinite(lo)) lo = isFinite(hi) ? hi - 1 : 0;
    if (!isFinite(hi)) hi = lo + 1;
  }
  if (autoMin && autoMax) {
    // With both ends automatic, zero is taken in when asked for, or when positive data has a
    // minimum at most half its maximum: 40 to 100 becomes 0 to 100, while 80 to 100 stays.
    // Negative data is handled likewise: -100 to -40 reaches up to 0.
    if (includeZero || (lo > 0 && lo < hi - lo) || (lo > 0 && hi > 0 && lo <= hi * 0.5))
      lo = std::min(lo, 0.0);
    if (includeZero || (hi < 0 && lo < 0 && hi >= lo * 0.5)) hi = std::max(hi, 0.0);
  } else if (autoMin && includeZero) {
    lo = std::min(lo, 0.0);
  } else if (autoMax && includeZero) {
    hi = std::max(hi, 0.0);
  }
  // A single value spreads by 10% of its size, or by 1 around zero, on its automatic ends, so 50
  // alone becomes 45 to 55.
  if (!(lo < hi)) {
    const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
    if (autoMin || !autoMax) lo -= pad;
    if (autoMax || !autoMin) hi += pad;
    if (!(lo < hi)) hi = lo + 1;
  }
  const double s = step(lo, hi, pixels);
  // Automatic ends round outwards to whole steps: 45 to 55 with a step of 2 becomes 44 to 56.
  // Fixed ends stay exact.
  if (autoMin) lo = std::floor(lo / s + 1e-9) * s;
  if (autoMax) hi = std::ceil(hi / s - 1e-9) * s;
  if (!(lo < hi)) hi = lo + s;
  return {lo, hi};
}

}  // namespace Chart
}  // namespace Wt

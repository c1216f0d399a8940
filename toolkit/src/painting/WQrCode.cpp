// The QR code widget: the message is encoded by qrcodegen when it or the level changes, and
// painted as one path of the dark squares (a rectangle per run of them in a row). A message
// that no QR code holds is logged with the length that fits.
#include <Wt/WLength.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WQrCode.h>

#include <qrcodegen/qrcodegen.hpp>
#include <string>

#include "core/detail/log.h"

namespace Wt {

namespace {

qrcodegen::QrCode::Ecc eccOf(WQrCode::ErrorCorrectionLevel level) {
  switch (level) {
    case WQrCode::ErrorCorrectionLevel::Medium:
      return qrcodegen::QrCode::Ecc::MEDIUM;
    case WQrCode::ErrorCorrectionLevel::Quartile:
      return qrcodegen::QrCode::Ecc::QUARTILE;
    case WQrCode::ErrorCorrectionLevel::High:
      return qrcodegen::QrCode::Ecc::HIGH;
    case WQrCode::ErrorCorrectionLevel::Low:
      break;
  }
  return qrcodegen::QrCode::Ecc::LOW;
}

// The warning for a message that does not fit the largest code (version 40) at level, in
// the mode qrcodegen encodes it in: digits, the alphanumeric set, or bytes.
std::string tooLong(const std::string& message, WQrCode::ErrorCorrectionLevel level) {
  static const char* const levels[] = {"Low", "Medium", "Quartile", "High"};
  // Version 40's capacity at Low, Medium, Quartile and High, from the QR code standard.
  static const int digits[] = {7089, 5596, 3993, 3057};
  static const int characters[] = {4296, 3391, 2420, 1852};
  static const int bytes[] = {2953, 2331, 1663, 1273};
  const int l = static_cast<int>(level);
  const bool numeric = qrcodegen::QrSegment::isNumeric(message.c_str());
  const bool alphanumeric = !numeric && qrcodegen::QrSegment::isAlphanumeric(message.c_str());
  const char* unit = numeric ? "digits" : alphanumeric ? "characters" : "bytes";
  const int largest = numeric ? digits[l] : alphanumeric ? characters[l] : bytes[l];
  return "WQrCode: the message is " + std::to_string(message.size()) + " " + unit +
         " long, and a QR code at the " + levels[l] + " error correction level holds at most " +
         std::to_string(largest);
}

}  // namespace

WQrCode::WQrCode() : brush_(WColor(0, 0, 0)) { encode(); }

WQrCode::WQrCode(const std::string& message, double squareSize)
    : message_(message), squareSize_(squareSize), brush_(WColor(0, 0, 0)) {
  encode();
}

WQrCode::WQrCode(const std::string& message, ErrorCorrectionLevel ecl, double squareSize)
    : message_(message), ecl_(ecl), squareSize_(squareSize), brush_(WColor(0, 0, 0)) {
  encode();
}

void WQrCode::setMessage(const std::string& message) {
  if (message_ == message) return;
  message_ = message;
  encode();
}

void WQrCode::setSquareSize(double size) {
  if (squareSize_ == size) return;
  squareSize_ = size;
  layOut();
}

void WQrCode::setErrorCorrectionLevel(ErrorCorrectionLevel ecl) {
  if (ecl_ == ecl) return;
  ecl_ = ecl;
  encode();
}

void WQrCode::setBrush(const WBrush& brush) {
  brush_ = brush;
  update();
}

bool WQrCode::isDark(int x, int y) const {
  if (x < 0 || y < 0 || x >= size_ || y >= size_) return false;
  return modules_[static_cast<std::size_t>(y) * size_ + x];
}

void WQrCode::encode() {
  error_ = false;
  size_ = 0;
  modules_.clear();
  if (!message_.empty()) {
    try {
      // Bytes as given: qrcodegen picks the numeric, alphanumeric or byte mode that fits.
      const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(message_.c_str(), eccOf(ecl_));
      size_ = code.getSize();
      modules_.resize(static_cast<std::size_t>(size_) * size_);
      for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
          modules_[static_cast<std::size_t>(y) * size_ + x] = code.getModule(x, y);
    } catch (const qrcodegen::data_too_long&) {
      error_ = true;  // nothing to paint; the flag and the log say why
      detail::logWarning(tooLong(message_, ecl_));
    }
  }
  layOut();
}

void WQrCode::layOut() {
  const double side = size_ * (squareSize_ > 0 ? squareSize_ : 0);
  resize(WLength(side), WLength(side));
  update();
}

void WQrCode::paintEvent(WPaintDevice* paintDevice) {
  if (size_ == 0) return;
  WPainter painter(paintDevice);
  WPainterPath path;
  const double s = squareSize_;
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_;) {
      if (!isDark(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < size_ && isDark(end, y)) ++end;
      path.addRect(x * s, y * s, (end - x) * s, s);
      x = end;
    }
  }
  painter.fillPath(path, brush_);
}

}  // namespace Wt

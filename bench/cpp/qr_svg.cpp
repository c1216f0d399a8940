// QR codes written as SVG by the toolkit alone (bench/qrcodes.py): encodes each URL given on
// standard input, one per line, with WQrCode (error correction Low, squares of 4 pixels),
// paints it into a WSvgImage and takes the document's text; prints the best of `rounds`
// passes over all the URLs in milliseconds, and the bytes of SVG one pass wrote, as JSON.
//
//     qr_svg ROUNDS < urls.txt
#include <Wt/WQrCode.h>
#include <Wt/WSvgImage.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// WQrCode paints in its protected paintEvent(); this opens it to a device of our own.
class SvgQrCode final : public Wt::WQrCode {
 public:
  using Wt::WQrCode::WQrCode;
  std::string svg() {
    const double side = moduleCount() * squareSize();
    Wt::WSvgImage image{Wt::WLength(side), Wt::WLength(side)};
    paintEvent(&image);
    return image.rendered();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> urls;
  for (std::string line; std::getline(std::cin, line);)
    if (!line.empty()) urls.push_back(line);

  double best = std::numeric_limits<double>::max();
  std::size_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    bytes = 0;
    for (const std::string& url : urls)
      bytes += SvgQrCode(url, Wt::WQrCode::ErrorCorrectionLevel::Low, 4.0).svg().size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::cout << "{\"codes\": " << best << ", \"bytes\": " << bytes << "}" << std::endl;
  return 0;
}

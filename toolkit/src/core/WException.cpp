#include <Wt/WException.h>

namespace Wt {

WException::WException(const std::string& what) : what_(what) {}

const char* WException::what() const noexcept { return what_.c_str(); }

WException::~WException() = default;

}  // namespace Wt

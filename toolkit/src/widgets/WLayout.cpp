#include <Wt/WLayout.h>

namespace Wt {

WLayout::WLayout() = default;

WLayout::~WLayout() = default;

}  // namespace Wt

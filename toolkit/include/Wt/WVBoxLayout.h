// Wt::WVBoxLayout: a box layout from top to bottom.
#pragma once

#include <Wt/WBoxLayout.h>

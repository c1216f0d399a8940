// Wt::WHBoxLayout: a box layout from left to right.
#pragma once

#include <Wt/WBoxLayout.h>

/*
 * Defines the library's version as a number and as text.
 */
#include "AnalyticsAdapter/WendrelVersion.h"

extern "C" {
// Const objects are local to their source file in C++ unless first declared extern, so the
// included header is what exports these.
const double WendrelVersionNumber = 1.0;
const char WendrelVersionString[] = "Wendrel 1.0";
}

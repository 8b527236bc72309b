/*
 * Gives the version as a number and as text; change both together.
 */
#include "TrackingIdentifier/ParvaneVersion.h"

extern "C" {
const double ParvaneVersionNumber = 1.0;
const char ParvaneVersionString[] = "Parvane 1.0";
}

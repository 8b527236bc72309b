#pragma once

// The library's version, as every framework of the program exports it.
extern "C" {
extern const double WendrelVersionNumber;
extern const char WendrelVersionString[];
}

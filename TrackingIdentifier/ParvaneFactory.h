#pragma once

#include <memory>
#include <string>

#include "Support/Logging/Logger.h"
#include "TrackingIdentifier/GetsTID.h"

namespace parvane {

// Makes the library's `GetsTID`:
//
//     auto getsTID = parvane::ParvaneFactory::create("hestovar.com", "com.hestovar.Velmar", logger);
//     getsTID->getTID().subscribe([](const parvane::TIDData& data) { ... }, [](const rx::Error&) { ... });
//
// Its single yields the values stored in the preferences of `applicationID`, or, until the first
// lookup of the installation has been stored, looks them up in the current user's quarantine
// database and stores what it found. Nothing is read or written here; every call makes a new,
// independent chain, which decides between stored values and lookup at its first `getTID()`.
class ParvaneFactory {
public:
    // `forDomain` (the maker's web domain) is accepted and not used. Lookup failures are logged to
    // `logger`, or to the system log without one.
    static std::shared_ptr<GetsTID> create(const std::string& forDomain,
                                           const std::string& applicationID,
                                           std::shared_ptr<logging::Logger> logger = nullptr);
};

}  // namespace parvane

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/Logging/Logger.h"

// The kit's usage report and issue reporter. Neither sends anything: each keeps what it would send
// as JSON lines in a size-capped file of the kit's data folder ("$XDG_DATA_HOME/velmar/update-kit",
// else under "~/.local/share"), with the usage-analytics client's store rules.
namespace updatekit {

class UpdateKit {
public:
    struct Options {
        std::optional<std::filesystem::path> folder;  // nullopt: nothing is kept
        static Options standard();
    };

    static UpdateKit& shared();

    // Keeps one usage report (the application's version and the time). The data and the delegate
    // are optional and unused, as the program passes none.
    void sendUsageReport(const void* data = nullptr, const void* delegate = nullptr);
    // Sets the issue reporter up. With `reportUnhandledIssues`, an exception that nothing catches is
    // kept as an issue line before the process ends as it would have.
    void setUpIssueReporter(const void* controller, bool reportUnhandledIssues);
    bool isIssueReporterSetUp() const;
    bool reportsUnhandledIssues() const;

    void setLogger(std::shared_ptr<logging::Logger> logger);
    std::vector<std::string> keptLines() const;
    std::optional<std::filesystem::path> keptFile() const;
    void keepLine(const std::string& jsonLine);

    void resetForTesting(Options options);

private:
    UpdateKit();
};

}  // namespace updatekit

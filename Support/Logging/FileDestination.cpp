#include "Support/Logging/FileDestination.h"

#include <utility>

#include "Support/Logging/LineFormat.h"
#include "Support/Logging/SafeRotatingFileSink.h"

namespace logging {

FileDestination::FileDestination(std::string identifier, std::string path)
    : FileDestination(std::move(identifier), std::move(path), Rotation{}) {}

FileDestination::FileDestination(std::string identifier, std::string path, Rotation rotation)
    : Destination(std::move(identifier)),
      sink_(
          std::make_shared<SafeRotatingFileSink>(std::move(path), rotation.maxFileSize, rotation.keptFiles)) {
    sink_->set_formatter(lineFormat::makeFormatter());
}

FileDestination::~FileDestination() = default;

const std::string& FileDestination::path() const {
    return sink_->path();
}

std::string FileDestination::rotatedPath(const std::string& path, std::size_t index) {
    return SafeRotatingFileSink::rotatedPath(path, index);
}

void FileDestination::write(const Record& record) {
    lineFormat::write(*sink_, record);
    // Reported only now, with the sink's lock released. A line that is itself a report of another
    // destination leaves our problems queued for our next line.
    if (isReportingProblem()) {
        return;
    }
    for (const auto& problem : sink_->takeProblems()) {
        reportProblem(problem.function, problem.message + " destination=" + identifier());
    }
}

}  // namespace logging

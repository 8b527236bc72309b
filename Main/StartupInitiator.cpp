/*
 * Runs the launch sequence in one straight pass over collaborators handed in at construction: both
 * initiators are called through their pointers and so must not be null, and the kit is a plain
 * reference that must outlive this object.
 */
#include "Main/StartupInitiator.h"

namespace velmar {

StartupInitiator::StartupInitiator(std::shared_ptr<wendrel::WendrelInitiator> wendrelInitiator,
                                   std::shared_ptr<lorvex::LorvexInitiator> lorvexInitiator,
                                   std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater,
                                   updatekit::UpdateKit& kit)
    : wendrelInitiator_(std::move(wendrelInitiator)),
      lorvexInitiator_(std::move(lorvexInitiator)),
      appcastUpdater_(std::move(appcastUpdater)),
      kit_(kit) {}

void StartupInitiator::initiate() {
    wendrelInitiator_->initialize();
    lorvexInitiator_->initialize();
    kit_.sendUsageReport(nullptr, nullptr);
    kit_.setUpIssueReporter(nullptr, true);
}

}  // namespace velmar

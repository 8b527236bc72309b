/*
 * Wires the executable's services by recipe: assemble() only stores factories, and an object is
 * made when its type is resolved, the factory resolving what it needs in turn. Registrations in
 * container scope give one shared instance; the initiators and the update checker are made anew.
 * The logger and the tracking-id getter are resolved but not registered here, so they must be in
 * the container before the first resolve that needs them, not before assemble() runs. Resolving
 * the Wendrel initiator also changes the process-wide service clients.
 */
#include "Main/TargetAssembly.h"

#include <vector>

#include "AnalyticsAdapter/WendrelAnalyticsEventMapper.h"
#include "AnalyticsAdapter/WendrelAnalyticsEventTracker.h"
#include "AnalyticsAdapter/WendrelInitiator.h"
#include "Application/Util/ChecksForUpdates.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Application/Util/Initiator.h"
#include "Frameworks/Analytics/CompositeAnalyticsEventTracker.h"
#include "Frameworks/Analytics/CompositeErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventMapper.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventTracker.h"
#include "Frameworks/Lorvex/LorvexErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexInitiator.h"
#include "Frameworks/UpdateKit/AppcastUpdater.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Main/AppcastUpdateChecker.h"
#include "Main/FeedbackWindowDisplayer.h"
#include "Main/StartupInitiator.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/DI/Container.h"
#include "Support/Logging/Logger.h"
#include "TrackingIdentifier/GetsTID.h"

namespace velmar {

namespace {

using di::Resolver;

// Lorvex asks for the download's tracking values per event; the tracking-id library answers within
// the subscription, so the answer is there when the subscription returns.
lorvex::GetsLorvexTrackingValues trackingValues(std::shared_ptr<parvane::GetsTID> getsTID) {
    // The returned function owns a share of the getter, so it can be called long after the resolve
    // that made it. Each call asks again and caches nothing.
    return [getsTID = std::move(getsTID)]() -> std::optional<lorvex::LorvexTrackingValues> {
        std::optional<lorvex::LorvexTrackingValues> values;
        // The observer writes to a local variable by reference, so the subscription is disposed of
        // before the function returns and the variable goes away. An answer with tid "t1" and
        // campaign "c1" comes back as {"t1", "c1"}; an error leaves the optional empty, which the
        // caller sees as no tracking values.
        getsTID->getTID()
            .subscribe(
                [&values](const parvane::TIDData& data) {
                    values = lorvex::LorvexTrackingValues{data.tid, data.campaign};
                },
                [](const rx::Error&) {})
            .dispose();
        return values;
    };
}

// The shape shared by the trackers and the initiator that take a distribution channel: the second
// dependency by its type, then the tracking-id getter.
template <class Made, class Dependency, class Convert>
std::shared_ptr<Made> makeWithDistribution(Resolver& resolver, Convert convert) {
    // Made and Dependency are named by the caller, and Convert is deduced. Convert turns the
    // getter into the third constructor argument: the Wendrel tracker takes the getter itself, the
    // Lorvex classes a function made by trackingValues.
    auto dependency = resolver.resolve<Dependency>();
    auto getsTID = resolver.resolve<parvane::GetsTID>();
    return std::make_shared<Made>(TargetAssembly::distribution, std::move(dependency),
                                  convert(std::move(getsTID)));
}

}  // namespace

// assemble() does not call this, so the start-up code has to do it separately, on the defaults
// object the Wendrel initiator will use.
void TargetAssembly::registerDefaults(platform::UserDefaults& userDefaults) {
    userDefaults.registerDefaults({{std::string(wendrel::WendrelInitiator::serviceIdentifierKey),
                                    platform::Value(std::string(usageAnalyticsServiceIdentifier))}});
}

void TargetAssembly::assemble(di::Container& container) {
    // Captured by copy below, because the factories run after assemble() has returned and a
    // reference to this local would dangle.
    auto identity = [](std::shared_ptr<parvane::GetsTID> getsTID) { return getsTID; };

    // The kit is not passed, so the constructor's default argument supplies the shared one, the
    // same object that receives its logger in the Wendrel initiator's factory.
    container.registerService<Initiator>([](Resolver& r) {
        return std::make_shared<StartupInitiator>(r.resolve<wendrel::WendrelInitiator>(),
                                                  r.resolve<lorvex::LorvexInitiator>(),
                                                  r.resolve<updatekit::AppcastUpdater>());
    });
    container.registerService<wendrel::WendrelAnalyticsEventMapper>(
        [](Resolver&) { return std::make_shared<wendrel::WendrelAnalyticsEventMapper>(); });
    container.registerService<wendrel::WendrelAnalyticsEventTracker>([identity](Resolver& r) {
        return makeWithDistribution<wendrel::WendrelAnalyticsEventTracker,
                                    wendrel::WendrelAnalyticsEventMapper>(r, identity);
    });
    container.registerService<lorvex::LorvexAnalyticsEventMapper>(
        [](Resolver&) { return std::make_shared<lorvex::LorvexAnalyticsEventMapper>(); });
    container.registerService<lorvex::LorvexAnalyticsEventTracker>([](Resolver& r) {
        return makeWithDistribution<lorvex::LorvexAnalyticsEventTracker, lorvex::LorvexAnalyticsEventMapper>(
            r, trackingValues);
    });
    // Container scope makes every user report through the same composite, which keeps both
    // trackers alive. The list's order is the order the composite holds them in.
    container
        .registerService<analytics::AnalyticsEventTracker>([](Resolver& r) {
            std::vector<std::shared_ptr<analytics::AnalyticsEventTracker>> trackers{
                r.resolve<wendrel::WendrelAnalyticsEventTracker>(),
                r.resolve<lorvex::LorvexAnalyticsEventTracker>()};
            return std::make_shared<analytics::CompositeAnalyticsEventTracker>(std::move(trackers));
        })
        .inObjectScope(di::Scope::container);
    container.registerService<wendrel::WendrelInitiator>([](Resolver& r) {
        // The service clients keep their lines in files of the home; a line they cannot keep is
        // said in the program's log.
        auto logger = r.resolve<logging::Logger>();
        // Done while the initiator is being made, so both clients have their logger before
        // StartupInitiator::initiate() can start the manager or send the kit's report. A repeated
        // resolve just sets the logger again.
        usageanalytics::UsageAnalyticsManager::shared().setLogger(logger);
        updatekit::UpdateKit::shared().setLogger(logger);
        return std::make_shared<wendrel::WendrelInitiator>();
    });
    container.registerService<FeedbackDisplayer>(
        [](Resolver&) { return std::make_shared<FeedbackWindowDisplayer>(); });
    // Here the second dependency is the logger, not an event mapper; the helper fits because the
    // constructor's arguments have the same shape.
    container.registerService<lorvex::LorvexInitiator>([](Resolver& r) {
        return makeWithDistribution<lorvex::LorvexInitiator, logging::Logger>(r, trackingValues);
    });
    container
        .registerService<updatekit::AppcastUpdater>([](Resolver& r) {
            auto bundle = platform::Bundle::atPath(platform::Bundle::main().url().path());
            if (!bundle) {
                // The dereference below relies on this call not returning.
                base::stopOnBrokenInvariant("no updater can be made: the main bundle " +
                                            platform::Bundle::main().path() + " is not a folder");
            }
            // With container scope this runs once, so the logger is set a single time on the
            // updater that the start-up initiator and the checker share.
            auto updater = updatekit::AppcastUpdater::forBundle(*bundle);
            updater->setLogger(r.resolve<logging::Logger>());
            return updater;
        })
        .inObjectScope(di::Scope::container);
    container.registerService<ChecksForUpdates>([](Resolver& r) {
        return std::make_shared<AppcastUpdateChecker>(r.resolve<updatekit::AppcastUpdater>());
    });
    // In container scope itself, unlike the analytics trackers above, so resolving it directly
    // gives the very tracker the error composite holds. It takes no tracking-id getter and is
    // therefore made without the helper.
    container
        .registerService<lorvex::LorvexErrorEventTracker>(
            [](Resolver&) { return std::make_shared<lorvex::LorvexErrorEventTracker>(distribution); })
        .inObjectScope(di::Scope::container);
    container
        .registerService<analytics::ErrorEventTracker>([](Resolver& r) {
            std::vector<std::shared_ptr<analytics::ErrorEventTracker>> trackers{
                r.resolve<lorvex::LorvexErrorEventTracker>()};
            return std::make_shared<analytics::CompositeErrorEventTracker>(std::move(trackers));
        })
        .inObjectScope(di::Scope::container);
}

}  // namespace velmar

#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Support/Rx/Error.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Scheduler.h"

namespace rx {

namespace detail {
void reportBindingError(const Error& error);
}

// Applies each value to a target on the main scheduler, holding the target weakly: once the target is
// gone, values are dropped. Completion is ignored; an error means the binding was composed wrongly and
// is reported on stderr.
//
//     rx::Binder<std::string> text(label, [](Label& label, const std::string& value) { label.setText(value);
//     }); titleDriver.drive(text).disposed(disposeBag);
template <class T>
class Binder {
public:
    template <class Target>
    Binder(const std::shared_ptr<Target>& target,
           std::type_identity_t<std::function<void(Target&, const T&)>> binding,
           SchedulerRef scheduler = MainScheduler::make())
        : scheduler_(std::move(scheduler)),
          apply_(std::make_shared<const std::function<void(const T&)>>(
              [weakTarget = std::weak_ptr<Target>(target), binding = std::move(binding)](const T& value) {
                  if (auto target = weakTarget.lock()) {
                      binding(*target, value);
                  }
              })) {}

    void onNext(const T& value) const {
        scheduler_->schedule([apply = apply_, value] { (*apply)(value); });
    }
    void onError(const Error& error) const { detail::reportBindingError(error); }
    void onCompleted() const {}

private:
    SchedulerRef scheduler_;
    std::shared_ptr<const std::function<void(const T&)>> apply_;
};

}  // namespace rx

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "Support/DI/Scope.h"

namespace di {

class Resolver;

namespace detail {

using ErasedFactory = std::function<std::shared_ptr<void>(Resolver&)>;
using ErasedInitStep = std::function<void(Resolver&, const std::shared_ptr<void>&)>;

// One registration of a container: how to make the service, how long to keep it, and the kept
// instance. Every field is guarded by the lock of the container tree it belongs to.
struct Registration {
    const std::type_info* type;
    std::string name;
    ErasedFactory factory;
    std::vector<ErasedInitStep> initCompleted;
    Scope scope;
    std::shared_ptr<void> instance;    // container scope
    std::weak_ptr<void> weakInstance;  // weak scope
    std::shared_ptr<std::recursive_mutex> lock;
};

}  // namespace detail
}  // namespace di

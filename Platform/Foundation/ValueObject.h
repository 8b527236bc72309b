#pragma once

#include <type_traits>

namespace platform {

// Says that a platform::Value may carry objects of a type as they are (see Value.h). A type opts in
// beside its own definition with a specialisation deriving from std::true_type; it must be
// copyable and equality-comparable and have a `describe(object)` beside it.
template <typename T>
struct IsValueObject : std::false_type {};

}  // namespace platform

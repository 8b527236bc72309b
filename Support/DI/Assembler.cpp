#include "Support/DI/Assembler.h"

#include "Support/Base/BrokenInvariant.h"
#include "Support/DI/Diagnostics.h"

namespace di {

Assembler::Assembler(std::vector<std::shared_ptr<Assembly>> assemblies, const Assembler* parentAssembler)
    : Assembler(Container::create(parentAssembler ? parentAssembler->container() : nullptr),
                std::move(assemblies)) {}

Assembler::Assembler(std::shared_ptr<Container> container, std::vector<std::shared_ptr<Assembly>> assemblies)
    : container_(std::move(container)) {
    if (!container_) {
        base::stopOnBrokenInvariant("di: an assembler needs a container");
    }
    apply(std::move(assemblies));
}

void Assembler::apply(std::vector<std::shared_ptr<Assembly>> assemblies) {
    for (const auto& assembly : assemblies) {
        if (!assembly) {
            base::stopOnBrokenInvariant("di: an assembler was given an empty assembly");
        }
    }
    for (const auto& assembly : assemblies) {
        // The container keeps the assembly too, so state an assembly holds lasts as long as the
        // container even when the container outlives this assembler.
        container_->retain(assembly);
        assemblies_.push_back(assembly);
        assembly->assemble(*container_);
    }
    for (const auto& assembly : assemblies) {
        assembly->loaded(*container_);
    }
}

}  // namespace di

#pragma once

#include <memory>
#include <vector>

#include "Support/DI/Assembly.h"
#include "Support/DI/Container.h"

namespace di {

// Builds a container from assemblies: every `assemble` step, then every `loaded` step, in order.
class Assembler {
public:
    // Over a new container (default scope graph), a child of the parent assembler's container when
    // there is one. The parent assembler itself need not outlive this one.
    explicit Assembler(std::vector<std::shared_ptr<Assembly>> assemblies,
                       const Assembler* parentAssembler = nullptr);

    // Over an existing container.
    Assembler(std::shared_ptr<Container> container, std::vector<std::shared_ptr<Assembly>> assemblies);

    // Adds more assemblies: their `assemble` steps, then their `loaded` steps.
    void apply(std::vector<std::shared_ptr<Assembly>> assemblies);

    Resolver& resolver() const { return *container_; }
    const std::shared_ptr<Container>& container() const { return container_; }
    const std::vector<std::shared_ptr<Assembly>>& assemblies() const { return assemblies_; }

private:
    std::shared_ptr<Container> container_;
    std::vector<std::shared_ptr<Assembly>> assemblies_;
};

}  // namespace di

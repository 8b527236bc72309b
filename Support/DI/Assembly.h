#pragma once

namespace di {

class Container;
class Resolver;

// A group of registrations. An assembler calls `assemble` on each of its assemblies, then `loaded`
// on each, in list order, so a load step can resolve anything any of them registered. An assembly
// may keep state (a dispose bag, say): the assembler and its container keep the assembly alive.
class Assembly {
public:
    virtual ~Assembly() = default;

    virtual void assemble(Container& container) = 0;
    virtual void loaded(Resolver& resolver) { (void)resolver; }
};

}  // namespace di

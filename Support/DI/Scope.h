#pragma once

namespace di {

// How long a resolved instance is kept and who shares it.
enum class Scope {
    // Made on the first resolution and kept by the registration, in the container that holds it;
    // that container and every descendant share it for the container's life.
    container,
    // One instance per service within one top-level resolution; a new one for the next.
    graph,
    // A new instance every time the service is asked for, even within one resolution.
    transient,
    // Shared while someone else holds it; made anew once every holder has let go.
    weak,
};

}  // namespace di

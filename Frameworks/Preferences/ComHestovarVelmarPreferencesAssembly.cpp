/*
 * Both steps are empty: the container and the resolver passed in are left as they were.
 */
#include "Frameworks/Preferences/ComHestovarVelmarPreferencesAssembly.h"

namespace preferences {

void ComHestovarVelmarPreferencesAssembly::assemble(di::Container& container) {
    (void)container;
}

void ComHestovarVelmarPreferencesAssembly::loaded(di::Resolver& resolver) {
    (void)resolver;
}

}  // namespace preferences

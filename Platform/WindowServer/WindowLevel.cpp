/*
 * Maps each window level key to a fixed signed level; a value outside the enumeration passes the
 * switch and gets 0, the same as normal.
 */
#include "Platform/WindowServer/WindowLevel.h"

namespace platform::windowserver {

WindowLevel windowLevelForKey(WindowLevelKey key) {
    switch (key) {
        case WindowLevelKey::desktop:
            return -2147483623;
        case WindowLevelKey::normal:
            return 0;
        case WindowLevelKey::floating:
            return 3;
        case WindowLevelKey::overlay:
            return 102;
        case WindowLevelKey::cursor:
            return 2147483630;
    }
    return 0;
}

}  // namespace platform::windowserver

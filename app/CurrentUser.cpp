/*
 * Each accessor returns one function-local static, built on first call and shared by every caller.
 */
#include "app/CurrentUser.h"

namespace jxc::app {

CurrentUser &currentUser()
{
    static CurrentUser user;
    return user;
}

SharedDefaults &sharedDefaults()
{
    static SharedDefaults defaults;
    return defaults;
}

} // namespace jxc::app

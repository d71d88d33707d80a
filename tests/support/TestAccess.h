#pragma once

#include <type_traits>

/** Reaches what an object's class keeps for its tests: the members behind the class's TestAccess, which only tests
    define, so the program cannot name them. Where a base class keeps members for tests too, name it:
    testAccess<Base> (object). */
template <typename Class>
typename std::remove_const_t<Class>::TestAccess testAccess (Class& object)
{
    return typename std::remove_const_t<Class>::TestAccess { object };
}

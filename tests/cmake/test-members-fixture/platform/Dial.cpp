/*
 * Has turn() pass its own object to testAccess for checking.
 */
#include "Dial.h"

void Dial::TestAccess::turn() {}

void Dial::turn()
{
    testAccess (*this);
}

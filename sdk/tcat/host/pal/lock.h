#pragma once

#include <mutex>

namespace tcat
{
namespace dice
{
/** The one process-wide recursive lock of the DICE layer.

    The layer holds it while it calls listeners and while it attaches or detaches them, and every public call
    of a system, bus or device takes it; code that keeps state written by notifications takes it too.
*/
class lock
{
public:
    /** The lock itself. */
    static std::recursive_mutex& get();

    /** Holds the lock for its lifetime. */
    class scoped
    {
    public:
        scoped()
            : guard (get())
        {
        }

    private:
        std::lock_guard<std::recursive_mutex> guard;
    };
};
} // namespace dice
} // namespace tcat

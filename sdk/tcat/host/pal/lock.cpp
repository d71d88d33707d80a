#include "lock.h"

namespace tcat
{
namespace dice
{
std::recursive_mutex& lock::get()
{
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace dice
} // namespace tcat

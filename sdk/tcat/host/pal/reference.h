#pragma once

#include <memory>

namespace tcat
{
namespace dice
{
/** A shared handle to a DICE system, bus or device; the object lives while any handle to it does. */
template <class Object>
using reference = std::shared_ptr<Object>;
} // namespace dice
} // namespace tcat

/*
 * Checks that a pointer's number is stable while the object is registered, and that forgetting it
 * retires the number for good.
 */
#include "model/CMxPointerHandles.h"

#include <gtest/gtest.h>

#include <memory>

TEST (CMxPointerHandlesTest, EachObjectHasItsOwnNumberThatNeverShowsItsAddressNorComesBack)
{
    auto first = std::make_unique<int> (1);
    auto second = std::make_unique<int> (2);
    const auto firstHandle = CMxPointerHandles::handleOf (first.get());
    const auto secondHandle = CMxPointerHandles::handleOf (second.get());

    // Zero is kept for null, so real handles start above it and objectOf (0) has an unambiguous
    // answer.
    EXPECT_EQ (CMxPointerHandles::handleOf (nullptr), 0);
    EXPECT_GT (firstHandle, 0);
    EXPECT_NE (firstHandle, secondHandle);
    EXPECT_EQ (CMxPointerHandles::handleOf (first.get()), firstHandle) << "asked again";
    EXPECT_NE (firstHandle, (juce::int64) (juce::pointer_sized_int) first.get());
    EXPECT_LT (std::max (firstHandle, secondHandle), (juce::int64) 1 << 32) << "a small count, not an address";

    EXPECT_EQ (CMxPointerHandles::objectOf (secondHandle), second.get());
    EXPECT_EQ (CMxPointerHandles::objectOf (0), nullptr);
    EXPECT_EQ (CMxPointerHandles::objectOf (-1), nullptr);

    // A forgotten object's number stands for nothing, and the next object at the same address gets a new one.
    const void* address = first.get();
    // Only the registration ends here; the int stays allocated, so the next handleOf surely sees
    // the same address without relying on the allocator to reuse it.
    CMxPointerHandles::forget (address);
    EXPECT_EQ (CMxPointerHandles::objectOf (firstHandle), nullptr);
    const auto again = CMxPointerHandles::handleOf (address);
    EXPECT_NE (again, firstHandle);
    EXPECT_NE (again, secondHandle);
    // The table is reached through static calls and outlives this test, so both entries go before
    // the unique_ptrs free their ints.
    CMxPointerHandles::forget (address);
    CMxPointerHandles::forget (second.get());
}

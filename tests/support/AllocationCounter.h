#pragma once
// Counts every heap allocation of the program it is linked into: the global
// operator new and its array and nothrow forms are replaced by counting ones.
// Link the `allocation_counter` library into a test or benchmark that must
// show that a loop allocates nothing, and compare the count before and after.

namespace TestSupport {

// The number of operator new calls so far in this process.
long AllocationCount();

}  // namespace TestSupport

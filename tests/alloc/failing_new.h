// A replacement of the global allocation functions, for this test program
// only, that can make the n-th allocation from now on fail: operator new
// then throws std::bad_alloc and the nothrow forms return null. All forms
// are implemented on malloc and free, so the sanitizers still see every
// block and report any that is never freed.
#pragma once

namespace qm::test::failing_new {

// Arms the n-th allocation from now (n counts from 1) to fail; with
// persistent, every allocation from the n-th on fails. Also starts counting
// allocations and releases.
void arm(long n, bool persistent);
// Switches failing and counting off.
void disarm();

// Since the last arm: allocations that failed, whether the first of them was
// of a nothrow form, and the allocations and releases that succeeded.
long failures();
bool firstFailureWasNothrow();
long allocations();
long releases();

}  // namespace qm::test::failing_new

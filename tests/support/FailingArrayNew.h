#pragma once
// Runs out of memory on demand: from the n-th nothrow array allocation this
// thread makes (1 = the next one), every one answers null until allowed
// again. Classes that take their buffers with new (std::nothrow) T[n] meet
// a real allocation failure this way. The replacement allocator is linked
// only into test programs that call these.

void FailNothrowArrayNewFrom(int nth);
void AllowNothrowArrayNew();

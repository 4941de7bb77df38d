// The memory bound of Python scripts. The interpreter's allocators (its raw heap, which also takes
// every large object, and the arenas of its small objects and call frames) are wrapped so that
// what it holds is counted; an allocation that would take it past the configured bound
// (CMemoryImpl::GetScriptMemoryLimitBytes) fails, which the script meets as MemoryError, however
// it got there: a list grown without end, a huge string, a recursion of a million frames.
#pragma once

#include <cstddef>

// Wraps the allocators; called once, after the interpreter's pre-initialisation and before its
// initialisation, so that nearly everything it holds is counted.
void InstallScriptMemoryBound();
// Takes the bound from the configuration again (each script entry calls it).
void UpdateScriptMemoryBound();
// What the interpreter holds now, in bytes, as counted.
long long ScriptMemoryInUse();

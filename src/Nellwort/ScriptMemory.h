// The memory bound of Python scripts. The interpreter's allocators (its raw heap, which also takes
// every large object, and the arenas of its small objects and call frames) are wrapped so that
// what it holds is counted against the bound of every script of the process (platform/
// scriptmemory.h, configured by CMemoryImpl::GetScriptMemoryLimitBytes); an allocation past it
// fails, which the script meets as MemoryError, however it got there: a list grown without end, a
// huge string, a recursion of a million frames. The interpreter is one for the process, so what
// it holds outside any engine counts in the whole, and what the scripts of an engine (a screen's,
// a chart sheet's) make counts in the engine's share until it is freed.
#pragma once

#include <cstddef>

// Wraps the allocators; called once, after the interpreter's pre-initialisation and before its
// initialisation, so that nearly everything it holds is counted.
void InstallScriptMemoryBound();
// Takes the bound from the configuration again (each script entry calls it).
void UpdateScriptMemoryBound();

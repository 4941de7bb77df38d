// The memory bound of Python scripts. The interpreter's allocators (its raw heap, which also takes
// every large object, and the arenas of its small objects and call frames) are wrapped so that
// what it holds is counted; an allocation that would take it past the configured bound
// (CMemoryImpl::GetScriptMemoryLimitBytes) fails, which the script meets as MemoryError, however
// it got there: a list grown without end, a huge string, a recursion of a million frames.
// The interpreter is one for the process, so each engine (a screen's, a chart sheet's) also has a
// share: what the scripts of an engine make is counted in it until it is freed. Shares lie in
// slots, and each slot has a floor of the bound that nothing else takes: the first sixteen a 64th
// each, later ones less and less, so that the floors of all slots together stay below two fifths
// of the bound however many engines open. Past its floor a share takes only what the floors of
// every other slot leave, and only half of it. So an engine past what it may take meets
// MemoryError alone, and every open engine, and every engine opened later, still has its floor
// however many engines took all they could.
// Each thread counts its blocks against a small credit taken from its share ahead, so that a
// block made and freed costs no shared count.
#pragma once

#include <cstddef>

// Wraps the allocators; called once, after the interpreter's pre-initialisation and before its
// initialisation, so that nearly everything it holds is counted.
void InstallScriptMemoryBound();
// Takes the bound from the configuration again (each script entry calls it).
void UpdateScriptMemoryBound();

// A new share for an engine (0 when every share is taken: the engine is then bound by the whole
// only); given back with CloseScriptShare when the engine goes.
unsigned OpenScriptShare();
void CloseScriptShare(unsigned share);
// What this thread allocates from now on counts in `share` (0: in none); gives the share before.
unsigned EnterScriptShare(unsigned share);

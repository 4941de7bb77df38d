// The JScript engine runs on the Duktape sources of the duktape-dev package, built here with three
// choices of ours that the packaged library lacks: C++ exceptions for Duktape's non-local
// returns (so our C++ frames between script and host unwind properly), and the instruction
// counter with its time check (so a script can be stopped at its time limit).
#define DUK_COMPILING_DUKTAPE
#include <duktape.h>

#include <exception>
#include <stdexcept>

#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) OrvexDuktapeTimeUp(udata)
duk_bool_t OrvexDuktapeTimeUp(void* udata);

#include ORVEX_DUKTAPE_SOURCE

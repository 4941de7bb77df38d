// The Python module "Orvex" that scripts import: MsgBox and Trace, on the host's message box and
// log. Its function table is also exported as Engine_methods.
#pragma once

#include "PythonRuntime.h"

extern "C" PyMethodDef Engine_methods[];

// Makes the module and enters it in sys.modules; needs the interpreter lock.
bool CreateOrvexModule();

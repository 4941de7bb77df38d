// Opens fuzz inputs as form files the way the browser does: the installation's control registry
// and control libraries, a form with an application, headless windows. Scripts do not run: the
// form gets an engine stand-in that keeps what the form publishes and, before the form goes,
// reads every object still published, as script code may at any time, so that a control freed
// while its form's script can reach it shows up under AddressSanitizer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class IFormCtrl;

namespace fuzz {

// Opens the file (as the form folder's "fuzz.xml"); when it opens, saves it, opens the saved
// file and checks that the second save equals the first and that no control went missing.
void OpenSaveReopen(std::string_view fileBytes);

// Pastes the file into an empty form made by `create`, as the designer inserts a control template,
// when it is one (a UserControl element); then saves that form, opens the saved file and checks
// that every control it held is there.
void PasteSaveReopen(std::string_view templateBytes, IFormCtrl* (*create)(), void (*destroy)(IFormCtrl*));

}  // namespace fuzz

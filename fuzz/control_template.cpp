// Control templates, which the designer inserts into the form it edits: any file is refused or
// pasted cleanly, and a form holding what was pasted saves and opens again with every control.
#include "FormHost.h"
#include "FuzzSupport.h"

extern "C" IFormCtrl* CreateDesignForm();
extern "C" void DestroyDesignForm(IFormCtrl* form);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PasteSaveReopen(fuzz::Bytes(data, size), CreateDesignForm, DestroyDesignForm);
  return 0;
}

#include "CastimerApp.h"

int main(int argc, char** argv) {
  CCastimerApp app;
  const int result = AfxWinMain(argc, argv);
  // After the main window and every form are gone.
  castimer::ReleaseApplication();
  return result;
}

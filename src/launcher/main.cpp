#include "Launcher.h"

int main() {
  CLauncher launcher;
  return launcher.Run();
}

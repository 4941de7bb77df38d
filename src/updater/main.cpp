#include "UpdaterApp.h"

int main(int argc, char** argv) {
  CUpdaterApp app;
  return AfxWinMain(argc, argv);
}

#include "BrevantApp.h"

int main(int argc, char** argv) {
  CBrevantApp app;
  return AfxWinMain(argc, argv);
}

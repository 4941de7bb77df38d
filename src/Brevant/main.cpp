#include "BrevantApp.h"
#include "ProgramWatch.h"

int main(int argc, char** argv) {
  // First thing: the program that started us counts as a client while it lives.
  brevant::NoteStartingProcess();
  CBrevantApp app;
  return AfxWinMain(argc, argv);
}

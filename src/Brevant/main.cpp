#include "BrevantApp.h"
#include "ProgramWatch.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: Brevant -main -run [-config=FILE]\n"
                    "The channel manager, as the browser starts it in its installation folder (the working\n"
                    "folder, which holds config.xml, or the folder of FILE): it carries the requests and pushes\n"
                    "of the installation's programs to their servers.");
  // First thing: the program that started us counts as a client while it lives.
  brevant::NoteStartingProcess();
  CBrevantApp app;
  return AfxWinMain(argc, argv);
}

/*
 * Answers a help request, otherwise runs the browser and returns its result as the exit code.
 */
#include "CastimerApp.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: Castimer -main -SERVER | -main -offline\n"
                    "The browser, as the updater starts it in its installation folder (the working folder,\n"
                    "which holds config.xml): signed in to SERVER's services, or offline.");
  // Must exist before AfxWinMain, which finds the application through the constructed CWinApp
  // object.
  CCastimerApp app;
  const int result = AfxWinMain(argc, argv);
  // After the main window and every form are gone.
  castimer::ReleaseApplication();
  return result;
}

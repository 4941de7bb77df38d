/*
 * Passes the arguments to the help text and the program folder to the installation check, then
 * makes one CLauncher and exits with what its Run returns, 0 or -1.
 */
#include "Launcher.h"
#include "platform/dynlib.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: Orvex\n"
                    "The launcher of the installation it lies in (the folder of its file, which holds\n"
                    "config.xml): it closes the installation's channel manager and starts the updater, which\n"
                    "starts the browser. It will not start while the browser or the designer runs.");
  orvex::RequireInstallation(orvex::GetProgramFolder());
  CLauncher launcher;
  return launcher.Run();
}

/*
 * Answers a request for help, then runs the updater application and returns its exit code.
 */
#include "UpdaterApp.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: Tazzel -main -run\n"
                    "The updater, as the launcher starts it: it brings the installation it lies in (the folder\n"
                    "of its file, which holds config.xml) up to date from the servers of Data/AutoUpdate.xml and\n"
                    "starts the browser.");
  // AfxWinMain finds this object through CWinApp, so it must exist first.
  CUpdaterApp app;
  return AfxWinMain(argc, argv);
}

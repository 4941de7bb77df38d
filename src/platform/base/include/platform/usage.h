// What every program says about how it is started: its usage for --help (or -h), and that it
// stops at once when started outside an installation, before anything of it is written: a
// program that runs without its configuration would put its log and user data beside its own
// file.
#pragma once

namespace orvex {

// When an argument is --help or -h, prints `usage` on standard output and ends the program
// with 0.
void AnswerHelp(int argc, char** argv, const char* usage);

// Ends the program with 1, saying on standard error (after the program's name) that no
// installation is found in `folder`, unless `folder` holds the configuration file `config`.
void RequireInstallation(const char* folder, const char* config = "config.xml");

}  // namespace orvex

#pragma once
// The command line as UTF-8 texts. On Windows the arguments are taken from the system's UTF-16
// command line, so a Japanese file name arrives intact on any system locale; elsewhere they are
// the bytes given to main.

#include <string>
#include <vector>

namespace zab {

std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the terminal show UTF-8 output as UTF-8 and keeps "\n" line ends as they are (a no-op
// where that is always so).
void PrepareConsole();

// True when the standard input is a terminal a person types into (on Windows a console; the NUL
// device and pipes are not).
bool InputIsTerminal();

// True when the standard error goes to a terminal (on Windows a console), where a progress line
// that rewrites itself can be shown.
bool ErrorIsTerminal();

// True when the standard error goes to a terminal that shows colour escape sequences: not one
// whose TERM is "dumb"; on Windows a console in which they could be turned on (they are then).
bool ErrorShowsColor();

// True when NO_COLOR is set to a value that is not empty: the person asks that programs not
// colour their output unless told to.
bool NoColorRequested();

}  // namespace zab

#pragma once

// The command line and standard input as the tools read them, alike on
// every system: arguments in UTF-8 and standard input byte for byte.

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8. On Windows they are
// read as the UTF-16 the system keeps them in, not in the ANSI code page,
// which has no Cyrillic letters or emoji on most systems.
std::vector<std::string> utf8Arguments(int argc, char **argv);

// Standard input untranslated: on Windows no byte 0x1A ends it and no line
// ends are changed.
void setBinaryStandardInput();

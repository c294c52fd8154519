/*
 * Copies argv past the program's name unchanged; standard input needs no setting.
 */
#include "commandline.h"

std::vector<std::string> utf8Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void setBinaryStandardInput() {}

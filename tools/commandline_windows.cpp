/*
 * Rebuilds the arguments from the process's own UTF-16 command line, ignoring main's, and turns
 * them into UTF-8; standard input goes into binary mode, so call that before the first read.
 */
#include "commandline.h"

// windows.h first: shellapi.h needs what it declares.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

std::vector<std::string> utf8Arguments(int, char **)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        // A failed conversion gives size 0; one byte is still allocated, so dropping the last
        // leaves an empty string.
        std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        text.resize(text.size() - 1); // the terminating NUL
        arguments.push_back(std::move(text));
    }
    LocalFree(wide);
    return arguments;
}

void setBinaryStandardInput() { _setmode(_fileno(stdin), _O_BINARY); }

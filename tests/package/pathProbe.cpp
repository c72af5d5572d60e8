// Prints resource_path() of every argument, one a line, so that a test can
// run the resolver from any place on disk and with any working directory.
// An argument "@DIR" changes the working directory to DIR instead.
#include "pathResolver.h"

#include <unistd.h>

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with('@')) {
            if (chdir(argv[i] + 1) != 0)
                return 2;
            continue;
        }
        std::cout << resource_path(argv[i]) << '\n';
    }
    return 0;
}

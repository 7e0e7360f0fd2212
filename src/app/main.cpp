// SPDX-License-Identifier: MIT
// The program: the application object, its main window and the message loop.
#include "app/app.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before QApplication, which ends the process when there is no display.
    if (const char* answer = commandLineAnswer(argc, argv))
        return std::fputs(answer, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    CDolkamineApp app(argc, argv);
    if (!app.InitInstance(CDolkamineApp::arguments()))
        return 1;
    const int code = CDolkamineApp::exec();
    app.ExitInstance();
    return code;
}

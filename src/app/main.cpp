// SPDX-License-Identifier: MIT
// The program: the application object, its main window and the message loop.
#include "app/app.h"

int main(int argc, char** argv)
{
    CDolkamineApp app(argc, argv);
    if (!app.InitInstance(CDolkamineApp::arguments()))
        return 1;
    const int code = CDolkamineApp::exec();
    app.ExitInstance();
    return code;
}

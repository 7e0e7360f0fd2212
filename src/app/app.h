// SPDX-License-Identifier: MIT
// The application: one document, one main window, one view. It answers the
// commands that belong to no window: the Help dialogs, a new document and the
// exit.
#pragma once

#include "view/commands.h"

#include <QApplication>
#include <QStringList>

#include <memory>

class CDolkamineDoc;
class CMainFrame;

// What the command line asks to be printed instead of starting, looked at
// before any Qt object is made so that it answers without a display: the
// help for --help or -h, the version for --version or -V (the first of them
// before "--"); null to start.
const char* commandLineAnswer(int argc, const char* const* argv);

class CDolkamineApp : public QApplication {
    Q_OBJECT
public:
    CDolkamineApp(int& argc, char** argv);
    ~CDolkamineApp() override;

    // The application object, or null when the running QApplication is not ours.
    static CDolkamineApp* instance();

    // Creates the document and the main window with its view, loads the data
    // file named in arguments (see dataFileArgument) and shows the window.
    // false when the program is to end at once.
    bool InitInstance(const QStringList& arguments);
    // Closes and destroys the main window and the document.
    void ExitInstance();

    CMainFrame* mainFrame() const { return m_pMainWnd.get(); }
    CDolkamineDoc* document() const { return doc_.get(); }

    bool OnCmdMsg(unsigned id, CCmdUI* cmdUI);
    void OnAppAbout();
    void OnHelpRules();
    void OnHelpSetup();
    void OnHelpAnswer();
    void OnHelpKeys();
    void OnFileNew();
    void OnAppExit();

    // Installs Qt's own Japanese texts (qtbase_ja from Qt's translations
    // folder) for the standard dialogs and buttons. false when that file is
    // missing. The constructor calls it.
    static bool loadQtTranslation(QCoreApplication& app);

    // The data file named on the command line: the first argument after the
    // program's name that is not an option ("-..."), or everything after "--".
    // Empty when there is none.
    static QString dataFileArgument(const QStringList& arguments);
    // Ours: --resume among the options (before a "--").
    static bool resumeArgument(const QStringList& arguments);

private:
    std::unique_ptr<CDolkamineDoc> doc_;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};

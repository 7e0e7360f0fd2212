#include "guicommon.h"

#include "board/board.h"
#include "play/play.h"

std::unique_ptr<QGuiApplication> ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "dolkamine-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::string paintedOutputArg(const ParsedArgs& a, const char* missing)
{
    const std::string* output = a.value("-o");
    if (const std::string* o = a.value("--output"))
        output = o;
    if (!output)
        failUsage(missing);
    return *output;
}

void loadPaintedInput(const std::string& input, bool solve, CliStreams& io)
{
    if (isDataFileName(input)) {
        loadDataFileArg(input, io);
    } else if (solve) {
        play::enterPuzzleForAnswering(puzzleLineArg(input, io));
    } else {
        loadPuzzleLineGivens(puzzleLineArg(input, io));
        g_mode = MODE_SETUP;
        g_status = STATUS_NONE;
    }
}

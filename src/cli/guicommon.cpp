// SPDX-License-Identifier: MIT
#include "cli/guicommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Qt wants a runtime folder (XDG_RUNTIME_DIR: set, ours, private) and warns
// on standard error when there is none, as on a server or in a container.
// These commands keep nothing there, so when the environment names no usable
// one they get a fresh private folder of their own for their length.
bool usableRuntimeDir(const char* dir)
{
    struct stat st {};
    return dir && *dir && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

class CliGuiApplication : public QGuiApplication {
public:
    CliGuiApplication(int& argc, char** argv, std::string runtimeDir)
            : QGuiApplication(argc, argv), runtimeDir_(std::move(runtimeDir))
    {
    }
    ~CliGuiApplication() override
    {
        if (!runtimeDir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtimeDir_, ignored);
        }
    }

private:
    std::string runtimeDir_;  // made here, removed at the end; empty when the environment's is used
};

std::string privateRuntimeDir()
{
    if (usableRuntimeDir(std::getenv("XDG_RUNTIME_DIR")))
        return {};
    // In TMPDIR, or in /tmp when TMPDIR names a folder that is not there or
    // not writable: without a folder Qt would make one at the root of the
    // file system ("/runtime-USER").
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& folder : {std::string(tmp && *tmp ? tmp : "/tmp"), std::string("/tmp")}) {
        std::string pattern = folder + "/dolkamine-cli-XXXXXX";
        if (mkdtemp(pattern.data())) {  // mode 0700
            setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
            return pattern;
        }
    }
    return {};
}

}  // namespace

std::unique_ptr<QGuiApplication> ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "dolkamine-cli";
    static char* argv[] = {name, nullptr};
    std::string runtimeDir = privateRuntimeDir();
    return std::make_unique<CliGuiApplication>(argc, argv, std::move(runtimeDir));
}

std::string paintedOutputArg(const ParsedArgs& a, const char* missing)
{
    const std::string* output = a.value(opt::OUTPUT);
    if (!output)
        failUsage(missing);
    return *output;
}

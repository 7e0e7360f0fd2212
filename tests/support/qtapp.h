// SPDX-License-Identifier: MIT
// One Qt application object for a whole test program, made before the first
// test and destroyed after the last. The platform (offscreen) comes from the
// test's environment; a test program may give the offscreen platform screens
// of its own (a JSON file of the platform's configuration) in place of its
// one 800 x 800 screen.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// Two screens side by side: the primary one of 1600 x 1200, and one of
// 1024 x 768 to its right.
inline constexpr const char* TWO_SCREENS = DOLKAMINE_TEST_DATA "/two_screens.json";

template <class App>
class QtAppEnvironment : public ::testing::Environment {
public:
    explicit QtAppEnvironment(const char* screens = nullptr) : screens_(screens) {}

    void SetUp() override
    {
        if (screens_ && qgetenv("QT_QPA_PLATFORM") == "offscreen")
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens_);
        static int argc = 1;
        static char name[] = "dolkamine-test";
        static char* argv[] = {name, nullptr};
        // The choices the program remembers go to a folder of this test
        // program's own, never to the user's configuration, and no two test
        // programs share one.
        ASSERT_TRUE(settingsDir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
        // So does the state the program keeps of its games (the store, the
        // record of finished games, the journal).
        qputenv("XDG_STATE_HOME", (settingsDir_.path() + QStringLiteral("/state")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (settingsDir_.path() + QStringLiteral("/cache")).toLocal8Bit());
        app_ = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    const char* screens_;
    QTemporaryDir settingsDir_;
    std::unique_ptr<App> app_;
};

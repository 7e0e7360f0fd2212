// One Qt application object for a whole test program, made before the first
// test and destroyed after the last. The platform (offscreen) comes from the
// test's environment.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

template <class App>
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "dolkamine-test";
        static char* argv[] = {name, nullptr};
        // The choices the program remembers go to a folder of this test
        // program's own, never to the user's configuration, and no two test
        // programs share one.
        ASSERT_TRUE(settingsDir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
        app_ = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    QTemporaryDir settingsDir_;
    std::unique_ptr<App> app_;
};

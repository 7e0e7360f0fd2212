// SPDX-License-Identifier: MIT
// What the painted subcommands (render, print) share: a GUI application
// object for fonts and images, and their output file.
#pragma once

#include <QGuiApplication>

#include <memory>
#include <string>

#include "cli/clitools.h"

// The process's application object if there is one, else one made for the
// length of the command on the offscreen platform (no display needed).
std::unique_ptr<QGuiApplication> ensureGuiApplication();

// The output file of -o / --output; a usage failure with the message
// `missing` when there is none.
std::string paintedOutputArg(const ParsedArgs& a, const char* missing);

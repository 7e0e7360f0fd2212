// What the painted subcommands (render, print) share: a GUI application
// object for fonts and images, and reading their input onto the board.
#pragma once

#include <QGuiApplication>

#include <memory>
#include <string>

#include "clitools.h"

// The process's application object if there is one, else one made for the
// length of the command on the offscreen platform (no display needed).
std::unique_ptr<QGuiApplication> ensureGuiApplication();

// The output file of -o / --output; a usage failure with the message
// `missing` when there is none.
std::string paintedOutputArg(const ParsedArgs& a, const char* missing);

// Puts INPUT on the board: a data file as saved, or a puzzle line as the
// givens of a new board (in setup mode, or in answer mode when it is to be
// solved).
void loadPaintedInput(const std::string& input, bool solve, CliStreams& io);

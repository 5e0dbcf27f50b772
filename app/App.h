#pragma once
namespace pea {
/// Parses the command line and runs the program; returns the exit status.
int RunApp(int argc, char** argv);
} // namespace pea

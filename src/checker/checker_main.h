#pragma once
// The program's entry: batch mode and --help when an argument starts with
// "--", the interactive program on the terminal otherwise.
namespace qz::check {

int qzicheckMain(int argc, char** argv);

}  // namespace qz::check

// The post-contest program.
#include "checker/checker_main.h"

int main(int argc, char** argv) { return qz::check::qzicheckMain(argc, argv); }

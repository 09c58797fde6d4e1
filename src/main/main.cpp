// The desktop application's entry point.

#include "plotter/mplotter_ui/run.h"

int main(int argc, char** argv) { vovirido::run(argc, argv); }

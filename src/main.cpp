// Process entry of the program; the host does the rest.
#include "src/lib/host.hpp"

int main(int argc, char** argv) { return qj::app_main(argc, argv); }

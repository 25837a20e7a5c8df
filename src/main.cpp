// Process entry of Halvern QJ Designer.
#include "src/lib/host.hpp"

int main(int argc, char** argv) { return qj::app_main(argc, argv); }

// Kelvo Standard: a desktop debt-reduction planner. It takes no command-line arguments.
#include "u.KelvoApplication.h"
#include "u.Startup.h"

int main(int argc, char** argv) {
    TKelvoApplication app(argc, argv);
    return RunKelvo();
}

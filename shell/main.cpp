// Kelvo Standard: a desktop debt-reduction planner. It takes no arguments but --help and
// --version (and Qt's own options).
#include "u.KelvoApplication.h"
#include "u.KelvoCommandLine.h"
#include "u.Startup.h"

int main(int argc, char** argv) {
    // Answered before the application object: no display is needed, no window opens and the
    // single-instance guard is not taken.
    if (const std::optional<int> answered = AnswerKelvoOptions(argc, argv)) return *answered;
    TKelvoApplication app(argc, argv);
    // Qt has taken its own options out by now; anything left is a mistake.
    QStringList rest = TKelvoApplication::arguments();
    rest.removeFirst();
    if (const std::optional<int> refused = RefuseKelvoArguments(rest)) return *refused;
    return RunKelvo();
}

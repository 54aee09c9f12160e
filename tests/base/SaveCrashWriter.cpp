// Saves every kind of file of SaveKinds, generation after generation, through
// the program's own save paths, so that a test can kill it at any moment.
//
//   save_crash_writer PROGRAM_FOLDER FIRST_GENERATION [GENERATIONS]
//
// Writes "ready" once, then "<kind> <generation>" after each save has returned
// (unbuffered: a line on the pipe means the save was reported done). Stops after
// GENERATIONS generations (default 100000); exits 3 when a save fails.
#include "SaveKinds.h"

#include "base/CqError.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string &line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != ssize_t(text.size()))
        std::exit(4);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    UComon state = saveState(QString::fromLocal8Bit(argv[1]));
    const int first = std::atoi(argv[2]);
    const int generations = argc > 3 ? std::atoi(argv[3]) : 100000;
    say("ready");
    for (int g = first; g < first + generations; ++g) {
        for (int k = 0; k < saveKinds().size(); ++k) {
            try {
                saveKinds().at(k).save(state, g);
            } catch (const CqError &e) {
                std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
                return 3;
            }
            say(std::to_string(k) + " " + std::to_string(g));
        }
    }
    return 0;
}

#pragma once
// Moments of play, for the kill and loss tests. A moment is one game's files (the settings, the
// shared cooldown and the game's six) as digests. A run logs every save it asks for ("call"),
// every save the disk took, fsync returned ("done"), and at each step's end what the state in
// memory would save ("step"). The next run checks what it loads against that log:
//   - the files load as they were after a save at or after the last one done (the queue behind
//     it may be lost, nothing done before the kill);
//   - a file no save touched after a step's end loads as that step left it in memory, once the
//     saves asked for by then were done (a save the program forgot to ask for, or one that left
//     something out, is caught here).
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace walk {

using Contents = std::map<std::string, std::string>;
using Digests = std::vector<uint64_t>;  // in the order of momentFiles

std::vector<std::string> momentFiles(const std::string& game);

// What the shell's state would save into the moment's files. `into` is where the documents in
// use put the saves while they are being captured (and refuse them, so nothing reaches the disk
// and no save goes on to a second one).
Contents capture(shell::Shell& shell, const std::string& game, Contents*& into);

// The state in memory behind each of those files, told without the save code (which may be at
// fault): the same text for a state loaded back whole.
Contents heldInMemory(shell::Shell& shell, const std::string& game);

class MomentLog {
public:
    // Appends to `path`; the calls are numbered on from the last one it holds.
    MomentLog(std::string path, std::string game);
    ~MomentLog();
    MomentLog(const MomentLog&) = delete;
    MomentLog& operator=(const MomentLog&) = delete;

    // Checks what the restart loads (as it would save it, and as held in memory) against the last
    // run logged, leaving out the files named in `lost` (the loss test's damage): "" when it
    // holds, else why not. Then logs it as this run's starting moment.
    std::string checkRestart(const Contents& loaded, const Contents& held, const std::set<std::string>& lost);

    // A save asked for (frame thread), and one the disk took (writer thread).
    void asked(const std::string& name, const std::string& content);
    void written(const std::string& name, const std::string& content);
    // The state in memory at a step's end (heldInMemory).
    void stepEnded(int row, const Contents& held);

private:
    int indexOf(const std::string& name) const;
    uint64_t digest(int index, const std::string& content) const;
    Digests digests(const Contents& files) const;
    void line(const std::string& text);

    const std::string game_;
    const std::vector<std::string> files_;
    std::FILE* out_ = nullptr;
    std::vector<std::string> previous_;  // the last run's lines
    std::mutex mu_;
    long calls_ = 0;
    struct Asked {
        long call;
        int index;
        uint64_t digest;
    };
    std::deque<Asked> unwritten_;
};

}  // namespace walk

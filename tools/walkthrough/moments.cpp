/*
 * Keeps an append-only log of one game's saves as digests and tells at the next start whether the
 * files that load fit it. The constructor reads back the lines from the last base on; checkRestart
 * replays them into moments, judges the loaded files and logs the new base. During play asked logs
 * and queues a call, written matches it from the queue's front and logs it done, and stepEnded
 * ties the memory's digests to the latest call number. checkRestart belongs before the first save,
 * since a reader drops what stands above the last base.
 */
#include "tools/walkthrough/moments.h"

#include <algorithm>
#include <cinttypes>
#include <fstream>
#include <sstream>

#include "core/documents.h"
#include "shell/files.h"

namespace walk {

namespace {

// Mixes in the bytes one by one, so their order counts as well as their values. The unsigned char
// keeps a byte above 127 from being sign-extended over the high bits of h.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

std::string joined(const Digests& d) {
    std::string out;
    for (uint64_t v : d) out += " " + hex(v);
    return out;
}

// A line cut short still gives count digests: once the words run out h stays empty, strtoull makes
// 0 of it, and that equals kMissing.
Digests readDigests(std::istringstream& in, size_t count) {
    Digests d(count, 0);
    for (auto& v : d) {
        std::string h;
        in >> h;
        v = std::strtoull(h.c_str(), nullptr, 16);
    }
    return d;
}

// A missing file is no content at all, never the empty one.
constexpr uint64_t kMissing = 0;

}  // namespace

std::vector<std::string> momentFiles(const std::string& game) {
    using F = shell::Files;
    // The place in this list is the index that call lines carry and the column of the digests, so
    // a new order would make an older log read wrongly.
    return {F::settingsFile,          F::cooldownFile,      F::gameDataFile(game),     F::inventoryFile(game),
            F::journalFile(game),     F::mapFile(game),     F::removedHintsFile(game), F::currentHintFile(game)};
}

Contents capture(shell::Shell& shell, const std::string& game, Contents*& into) {
    Contents out;
    // The saves below land in the local map through this pointer, which is cleared again before
    // the map is returned so that no later save writes through it.
    into = &out;
    shell::Files& f = shell.files;
    f.saveUserSettings();
    f.saveHintTimeRemaining();
    f.saveGameData();
    f.saveInventory();
    f.saveUnlockedJournalPages();
    f.saveUnlockedMapLocations();
    f.saveRemovedHints();  // refused, so it moves no current hint
    f.saveCurrentHint(game);
    into = nullptr;
    return out;
}

Contents heldInMemory(shell::Shell& shell, const std::string& game) {
    using F = shell::Files;
    const shell::GameState& g = shell.state.game(game);
    const auto join = [](const auto& items, const auto& text) {
        std::string out;
        for (const auto& e : items) out += text(e) + "\n";
        return out;
    };
    const auto same = [](const std::string& e) { return e; };
    const auto number = [](double v) { return shell::formatNumber(v); };
    const auto slots = [](const auto& array) {
        std::string out;
        for (int n = 1; n <= array.size(); ++n) out += array[n].saved() + "\n";
        return out;
    };
    std::vector<int> cells = g.unlockedMapLocations;
    // Game two's map view sorts its cells in memory; the file takes that order at its next write.
    if (game == "qz") std::sort(cells.begin(), cells.end());
    return {{F::settingsFile, slots(shell.state.userSettings)},
            {F::cooldownFile, number(shell.state.hintTimeRemaining)},
            {F::gameDataFile(game), slots(g.gameData)},
            {F::inventoryFile(game), join(g.inv, same)},
            {F::journalFile(game), join(g.unlockedJournalPages, same)},
            {F::mapFile(game), join(cells, number)},
            {F::removedHintsFile(game), join(g.removedHints, number)},
            {F::currentHintFile(game), number(g.currentHint)}};
}

// files_ is built from game_ and not from the moved parameter; that works because game_ is
// declared first and so initialised first.
MomentLog::MomentLog(std::string path, std::string game) : game_(std::move(game)), files_(momentFiles(game_)) {
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) {
        // A base line starts a run, so what came before it is dropped, but calls_ keeps the
        // highest number of the whole log. Call 12 in an old run makes the next call 13 even after
        // a new base.
        if (l.rfind("base ", 0) == 0) previous_.clear();
        previous_.push_back(l);
        std::istringstream s(l);
        std::string kind;
        long q = 0;
        s >> kind >> q;
        calls_ = std::max(calls_, q);
    }
    out_ = std::fopen(path.c_str(), "a");
}

MomentLog::~MomentLog() {
    if (out_) std::fclose(out_);
}

int MomentLog::indexOf(const std::string& name) const {
    const auto it = std::find(files_.begin(), files_.end(), name);
    return it == files_.end() ? -1 : static_cast<int>(it - files_.begin());
}

uint64_t MomentLog::digest(int index, const std::string& content) const {
    // Game two's map view sorts its cells in memory; the file takes that order at its next write.
    if (game_ == "qz" && files_[static_cast<size_t>(index)] == shell::Files::mapFile(game_)) {
        std::vector<std::string> lines = eng::splitLines(content);
        // Sorted as text, so 10 comes before 9; that is enough, as two files with the same lines
        // in another order need only give one digest.
        std::sort(lines.begin(), lines.end());
        std::string sorted;
        for (const auto& l : lines) sorted += l + "\n";
        return fnv1a(sorted) | 1;
    }
    return fnv1a(content) | 1;  // never kMissing
}

Digests MomentLog::digests(const Contents& files) const {
    Digests d(files_.size(), kMissing);
    for (size_t i = 0; i < files_.size(); ++i)
        if (auto it = files.find(files_[i]); it != files.end()) d[i] = digest(static_cast<int>(i), it->second);
    return d;
}

// The callers hold mu_ already; taking it here would lock it twice.
void MomentLog::line(const std::string& text) {
    if (!out_) return;
    std::fputs((text + "\n").c_str(), out_);
    std::fflush(out_);  // in the kernel's hands: a kill loses nothing of it
}

std::string MomentLog::checkRestart(const Contents& loaded, const Contents& held, const std::set<std::string>& lost) {
    const Digests now = digests(loaded), nowHeld = digests(held);
    std::string why;
    if (!previous_.empty()) {
        // The moments the last run's saves made, in the order the disk takes them.
        std::vector<std::pair<long, Digests>> moments;
        std::vector<long> lastCall(files_.size(), 0);
        long done = 0;
        struct Step {
            long call;
            int row;
            Digests memory;
        };
        std::vector<Step> steps;
        for (const std::string& l : previous_) {
            std::istringstream s(l);
            std::string kind;
            long q = 0;
            s >> kind >> q;
            if (kind == "base") {
                moments.push_back({q, readDigests(s, files_.size())});
                done = q;
            } else if (kind == "call" && !moments.empty()) {
                size_t i = 0;
                std::string h;
                s >> i >> h;
                if (i >= files_.size()) continue;
                // A call changes one file and takes the rest from the moment before it, so base 4
                // and calls 5 and 6 give three moments.
                Digests d = moments.back().second;
                d[i] = std::strtoull(h.c_str(), nullptr, 16);
                moments.push_back({q, d});
                lastCall[i] = q;
            } else if (kind == "done") {
                done = std::max(done, q);
            } else if (kind == "step") {
                int row = 0;
                s >> row;
                steps.push_back({q, row, readDigests(s, files_.size())});
            }
        }
        const auto same = [&](const Digests& d) {
            for (size_t i = 0; i < files_.size(); ++i)
                if (!lost.count(files_[i]) && d[i] != now[i]) return false;
            return true;
        };
        const auto differing = [&](const Digests& d) {
            std::string out;
            for (size_t i = 0; i < files_.size(); ++i)
                if (!lost.count(files_[i]) && d[i] != now[i]) out += (out.empty() ? "" : ", ") + files_[i];
            return out;
        };
        bool found = false;
        long earlier = -1;
        const Digests* atDone = nullptr;
        for (const auto& [q, d] : moments) {
            if (q == done) atDone = &d;
            if (!same(d)) continue;
            // With done at 7, files as after save 7 or 9 pass, while a match with save 6 alone is
            // remembered as too early.
            if (q >= done) found = true;
            else earlier = q;
        }
        if (!found && earlier >= 0)
            why = "loads the files as save " + std::to_string(earlier) + " left them, but save " +
                  std::to_string(done) + " was done before the kill";
        else if (!found)
            why = "loads files as no save made them (not as the last save done, " + std::to_string(done) +
                  ", left them: " + (atDone ? differing(*atDone) : std::string("?")) + ")";
        // The last step's end whose saves were all done.
        const Step* step = nullptr;
        for (const Step& s : steps)
            if (s.call <= done) step = &s;
        // A file is compared with the step's memory if its last call is no later than the step; a
        // later save may rightly have changed it.
        for (size_t i = 0; why.empty() && step && i < files_.size(); ++i)
            if (!lost.count(files_[i]) && lastCall[i] <= step->call && step->memory[i] != nowHeld[i])
                why = "loads " + files_[i] + " without what the step of row " + std::to_string(step->row) +
                      " left in memory (no save of it was asked for since)";
    }
    std::lock_guard lock(mu_);
    // Logged even when the check failed, so the next run is judged from what was loaded here.
    line("base " + std::to_string(calls_) + joined(now));
    return why;
}

void MomentLog::asked(const std::string& name, const std::string& content) {
    const int i = indexOf(name);
    if (i < 0) return;
    const uint64_t d = digest(i, content);
    std::lock_guard lock(mu_);
    // Number, line and queue entry are made under one lock, so the log and the queue hold the
    // calls in rising order. The digest needs no lock and is made before it.
    const long q = ++calls_;
    line("call " + std::to_string(q) + " " + std::to_string(i) + " " + hex(d));
    unwritten_.push_back({q, i, d});
}

void MomentLog::written(const std::string& name, const std::string& content) {
    const int i = indexOf(name);
    if (i < 0) return;
    const uint64_t d = digest(i, content);
    std::lock_guard lock(mu_);
    // Saves of one file asked for one after another may go to the disk as the last of them: the
    // calls left at the front for another file were written that way. Of a run of one file's
    // calls the first with this content is taken (a later one may be a write of its own still
    // to come), so a done call is never later than the truth.
    while (!unwritten_.empty() && unwritten_.front().index != i) unwritten_.pop_front();
    long q = -1;
    size_t n = 0;
    for (; n < unwritten_.size() && unwritten_[n].index == i; ++n)
        if (unwritten_[n].digest == d) {
            q = unwritten_[n].call;
            break;
        }
    if (q < 0) return;
    // Earlier calls of the same file go too, as this write overtook them: with calls 5 and 6
    // waiting, a match on 6 drops both and logs done 6, which the reader takes as covering 5.
    unwritten_.erase(unwritten_.begin(), unwritten_.begin() + static_cast<long>(n) + 1);
    line("done " + std::to_string(q));
}

void MomentLog::stepEnded(int row, const Contents& memory) {
    const Digests d = digests(memory);
    std::lock_guard lock(mu_);
    line("step " + std::to_string(calls_) + " " + std::to_string(row) + joined(d));
}

}  // namespace walk

#pragma once

// Removal for the engine's lists of registered things (actions, timers,
// listeners) that may change while they are being walked: entries are only
// marked dead during a walk and swept out afterwards.
//
// Sweeping is in two steps because destroying a dead entry can run arbitrary
// code (a callback's captures may own the last reference to a node, whose
// destructor calls back into the same list): first every dead entry moves to
// a graveyard and the list is consistent again, then the graveyard empties one
// entry at a time, so that a re-entrant sweep finds nothing half done.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Moves what `take(entry)` yields for every entry where `isDead(entry)` holds
// into `graveyard`, and closes the gaps in `list` keeping the order.
template <class T, class G, class IsDead, class Take>
void sweepDead(std::vector<T>& list, std::vector<G>& graveyard, IsDead isDead, Take take) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (isDead(list[i])) {
            graveyard.push_back(take(list[i]));
            continue;
        }
        if (kept != i) {
            list[kept] = std::move(list[i]);
        }
        ++kept;
    }
    list.resize(kept);
}

// Destroys the graveyard's entries last to first; entries added meanwhile by
// re-entrant sweeps are destroyed too.
template <class G>
void emptyGraveyard(std::vector<G>& graveyard) {
    while (!graveyard.empty()) {
        G last = std::move(graveyard.back());
        graveyard.pop_back();
    }
}

}  // namespace engine

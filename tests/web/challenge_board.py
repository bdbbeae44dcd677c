"""The mines of a challenge level, dealt as the game deals them: a Mersenne
Twister (std::mt19937) seeded with the 0-based level index shuffles the cell
numbers y * cols + x with cols * rows - 1 draws, and the first `mines` of
them hold mines. The standard pins the generator down, so the board is the
same everywhere."""
from collections import deque


def mt19937(seed):
    state = [seed & 0xFFFFFFFF]
    for i in range(1, 624):
        prev = state[i - 1] ^ (state[i - 1] >> 30)
        state.append((1812433253 * prev + i) & 0xFFFFFFFF)
    index = 624
    while True:
        if index >= 624:
            for i in range(624):
                y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7FFFFFFF)
                state[i] = state[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            index = 0
        y = state[index]
        index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        yield y & 0xFFFFFFFF


def challenge_mines(index, cols, rows, mines):
    """The set of mined cell numbers of level `index` on a cols x rows board."""
    draws = mt19937(index)
    cells = list(range(cols * rows))
    for i in range(1, len(cells)):
        j = next(draws) % (i + 1)
        cells[i], cells[j] = cells[j], cells[i]
    return set(cells[:mines])


def clearing_taps(cols, rows, mined):
    """The taps (x, y) that clear the board: each mine-free cell not yet
    opened by an earlier tap's flood (a cell without mines around opens its
    neighbours)."""
    def around(x, y):
        return [(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                if (dx or dy) and 0 <= x + dx < cols and 0 <= y + dy < rows]

    def count(x, y):
        return sum(1 for nx, ny in around(x, y) if ny * cols + nx in mined)

    opened = set()
    taps = []
    for y in range(rows):
        for x in range(cols):
            if y * cols + x in mined or y * cols + x in opened:
                continue
            taps.append((x, y))
            queue = deque([(x, y)])
            opened.add(y * cols + x)
            while queue:
                cx, cy = queue.popleft()
                if count(cx, cy):
                    continue
                for nx, ny in around(cx, cy):
                    if ny * cols + nx not in mined and ny * cols + nx not in opened:
                        opened.add(ny * cols + nx)
                        queue.append((nx, ny))
    return taps

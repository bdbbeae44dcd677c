// The mines of a challenge level, dealt as the game deals them: a Mersenne
// Twister (std::mt19937) seeded with the 0-based level index shuffles the cell
// numbers y * cols + x with cols * rows - 1 draws, and the first `mines` of
// them hold mines. The standard pins the generator down, so the board is the
// same everywhere.

function mt19937(seed) {
  const state = new Uint32Array(624);
  state[0] = seed >>> 0;
  for (let i = 1; i < 624; ++i) {
    const prev = state[i - 1] ^ (state[i - 1] >>> 30);
    state[i] = (Math.imul(prev, 1812433253) + i) >>> 0;
  }
  let index = 624;
  return () => {
    if (index >= 624) {
      for (let i = 0; i < 624; ++i) {
        const y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7fffffff);
        state[i] = state[(i + 397) % 624] ^ (y >>> 1) ^ (y & 1 ? 0x9908b0df : 0);
      }
      index = 0;
    }
    let y = state[index++];
    y ^= y >>> 11;
    y ^= (y << 7) & 0x9d2c5680;
    y ^= (y << 15) & 0xefc60000;
    y ^= y >>> 18;
    return y >>> 0;
  };
}

// The set of mined cell numbers of level `index` on a cols x rows board.
export function challengeMines(index, cols, rows, mines) {
  const next = mt19937(index);
  const cells = Array.from({ length: cols * rows }, (_, i) => i);
  for (let i = 1; i < cells.length; ++i) {
    const j = next() % (i + 1);
    [cells[i], cells[j]] = [cells[j], cells[i]];
  }
  return new Set(cells.slice(0, mines));
}

// The taps that clear the board: each mine-free cell not yet opened by an
// earlier tap's flood (a cell without mines around opens its neighbours).
export function clearingTaps(cols, rows, mined) {
  const around = (x, y) => {
    const cells = [];
    for (let dy = -1; dy <= 1; ++dy) {
      for (let dx = -1; dx <= 1; ++dx) {
        const nx = x + dx, ny = y + dy;
        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < cols && ny < rows) cells.push([nx, ny]);
      }
    }
    return cells;
  };
  const count = (x, y) => around(x, y).filter(([nx, ny]) => mined.has(ny * cols + nx)).length;
  const open = new Set();
  const taps = [];
  for (let y = 0; y < rows; ++y) {
    for (let x = 0; x < cols; ++x) {
      if (mined.has(y * cols + x) || open.has(y * cols + x)) continue;
      taps.push([x, y]);
      const queue = [[x, y]];
      open.add(y * cols + x);
      while (queue.length) {
        const [cx, cy] = queue.shift();
        if (count(cx, cy) !== 0) continue;
        for (const [nx, ny] of around(cx, cy)) {
          if (!mined.has(ny * cols + nx) && !open.has(ny * cols + nx)) {
            open.add(ny * cols + nx);
            queue.push([nx, ny]);
          }
        }
      }
    }
  }
  return taps;
}

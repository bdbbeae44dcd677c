// Reads the PNG files the tests compare (8-bit greyscale, RGB or RGBA, not
// interlaced: what Chromium and the headless program write) into RGBA pixels.
import { inflateSync } from 'node:zlib';

export function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let width = 0, height = 0, colourType = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG files');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType} is not read here`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const p = rows.subarray(i * channels, (i + 1) * channels);
    const grey = channels <= 2;
    rgba[i * 4] = p[0];
    rgba[i * 4 + 1] = grey ? p[0] : p[1];
    rgba[i * 4 + 2] = grey ? p[0] : p[2];
    rgba[i * 4 + 3] = channels === 2 ? p[1] : channels === 4 ? p[3] : 255;
  }
  return { width, height, rgba };
}

// The mean colour of each `size` x `size` block of the area `rect`
// ({x, y, width, height} in pixels, default the whole image), row by row.
export function blockMeans(image, size, rect = { x: 0, y: 0, width: image.width, height: image.height }) {
  const means = [];
  for (let by = rect.y; by + size <= rect.y + rect.height; by += size) {
    for (let bx = rect.x; bx + size <= rect.x + rect.width; bx += size) {
      const sum = [0, 0, 0];
      for (let y = by; y < by + size; ++y) {
        for (let x = bx; x < bx + size; ++x) {
          for (let c = 0; c < 3; ++c) sum[c] += image.rgba[(y * image.width + x) * 4 + c];
        }
      }
      means.push(sum.map((s) => s / (size * size)));
    }
  }
  return means;
}

// The share of blocks (0 ... 1) whose mean colours differ by more than
// `tolerance` in some channel.
export function differingShare(a, b, tolerance) {
  if (a.length !== b.length) throw new Error(`${a.length} blocks against ${b.length}`);
  let differing = 0;
  for (let i = 0; i < a.length; ++i) {
    if (a[i].some((v, c) => Math.abs(v - b[i][c]) > tolerance)) ++differing;
  }
  return differing / a.length;
}

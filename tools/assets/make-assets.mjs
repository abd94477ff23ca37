// Writes the window's drawn assets into resources/:
//   progress.gif  the progress strip's animation: GIF89a, 220 x 19, 32-colour global
//                 table, 10 frames of 100 ms, looping forever (NETSCAPE2.0 extension);
//                 soft diagonal stripes of a calm blue that drift to the right.
//   icon.png      the window icon: 32 x 32, 24-bit RGB, the hanzi "拼" drawn in white
//                 strokes on a blue tile.
// skin.qss is written by hand and lives beside them.
//
// Usage: node tools/assets/make-assets.mjs [output-folder]   (default: resources/)
// Needs Node 18 or later and nothing else. The output depends only on this file: the GIF
// encoder below is our own, and the PNG is compressed with Node's bundled zlib.

import { writeFileSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const outDir = resolve(process.argv[2] ?? join(here, "..", "..", "resources"));

// ---------------------------------------------------------------- shared helpers

const clamp01 = (v) => Math.min(1, Math.max(0, v));
const smoothstep = (a, b, v) => {
  const t = clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
};
const hex = (s) => [1, 3, 5].map((i) => parseInt(s.slice(i, i + 2), 16));
const mix = (c0, c1, t) => c0.map((v, i) => Math.round(v + (c1[i] - v) * t));

// ---------------------------------------------------------------- progress animation

const GIF_W = 220;
const GIF_H = 19;
const FRAMES = 10;
const DELAY_CS = 10; // per frame, in hundredths of a second
const COLOURS = 32; // global table size; index = brightness step on one blue ramp
const STRIPE_PERIOD = 16; // pixels; moves PERIOD / FRAMES per frame, so the loop is seamless
const RAMP_DARK = hex("#2f6cb0");
const RAMP_LIGHT = hex("#a9cff3");

function progressPalette() {
  const table = [];
  for (let i = 0; i < COLOURS; i++) table.push(mix(RAMP_DARK, RAMP_LIGHT, i / (COLOURS - 1)));
  return table;
}

// Brightness 0..1 of one pixel of one frame.
function progressBrightness(x, y, frame) {
  const shift = (frame * STRIPE_PERIOD) / FRAMES;
  // 45-degree stripes leaning right, soft-edged, drifting right by `shift` pixels.
  const u = (x - shift + (GIF_H - 1 - y)) / STRIPE_PERIOD;
  const stripe = smoothstep(-0.6, 0.6, Math.cos(2 * Math.PI * u));
  // A gentle rounded sheen: lightest just above the middle row, darker towards the edges.
  const v = (y - 8) / 10;
  const sheen = 1 - 0.9 * v * v;
  return clamp01(0.36 * stripe + 0.64 * sheen);
}

function progressFrame(frame) {
  const pixels = new Uint8Array(GIF_W * GIF_H);
  for (let y = 0; y < GIF_H; y++) {
    for (let x = 0; x < GIF_W; x++) {
      pixels[y * GIF_W + x] = Math.round(progressBrightness(x, y, frame) * (COLOURS - 1));
    }
  }
  return pixels;
}

// GIF variable-width LZW, codes packed least significant bit first.
function lzwEncode(pixels, minCodeSize) {
  const clearCode = 1 << minCodeSize;
  const endCode = clearCode + 1;
  const out = [];
  let bitBuffer = 0;
  let bitCount = 0;
  let codeSize = minCodeSize + 1;
  const emit = (code) => {
    bitBuffer |= code << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      out.push(bitBuffer & 0xff);
      bitBuffer >>>= 8;
      bitCount -= 8;
    }
  };

  let table = new Map();
  let nextCode = endCode + 1;
  emit(clearCode);
  let prefix = pixels[0];
  for (let i = 1; i < pixels.length; i++) {
    const k = pixels[i];
    const key = (prefix << 8) | k;
    const found = table.get(key);
    if (found !== undefined) {
      prefix = found;
      continue;
    }
    emit(prefix);
    if (nextCode === 4096) {
      // Table full: start over so the codes stay within 12 bits.
      emit(clearCode);
      table = new Map();
      nextCode = endCode + 1;
      codeSize = minCodeSize + 1;
    } else {
      // The decoder adds this entry one code later, so widen when it reaches 2^codeSize.
      if (nextCode >= 1 << codeSize) codeSize++;
      table.set(key, nextCode++);
    }
    prefix = k;
  }
  emit(prefix);
  emit(endCode);
  if (bitCount > 0) out.push(bitBuffer & 0xff);
  return out;
}

function subBlocks(bytes) {
  const out = [];
  for (let i = 0; i < bytes.length; i += 255) {
    const chunk = bytes.slice(i, i + 255);
    out.push(chunk.length, ...chunk);
  }
  out.push(0);
  return out;
}

const le16 = (v) => [v & 0xff, (v >> 8) & 0xff];
const ascii = (s) => [...s].map((c) => c.charCodeAt(0));

function makeProgressGif() {
  const tableBits = Math.log2(COLOURS); // 5
  const bytes = [];
  bytes.push(...ascii("GIF89a"));
  // Logical screen: global table present, 8 bits per primary, table of 2^tableBits.
  bytes.push(...le16(GIF_W), ...le16(GIF_H), 0x80 | (7 << 4) | (tableBits - 1), 0, 0);
  for (const rgb of progressPalette()) bytes.push(...rgb);
  // Loop forever.
  bytes.push(0x21, 0xff, 0x0b, ...ascii("NETSCAPE2.0"), 0x03, 0x01, ...le16(0), 0x00);
  for (let f = 0; f < FRAMES; f++) {
    // Graphic control: disposal "leave in place", no transparency, the frame's delay.
    bytes.push(0x21, 0xf9, 0x04, 1 << 2, ...le16(DELAY_CS), 0, 0x00);
    // Full-size image, no local table, not interlaced.
    bytes.push(0x2c, ...le16(0), ...le16(0), ...le16(GIF_W), ...le16(GIF_H), 0x00);
    bytes.push(tableBits, ...subBlocks(lzwEncode(progressFrame(f), tableBits)));
  }
  bytes.push(0x3b);
  return Buffer.from(bytes);
}

// ---------------------------------------------------------------- window icon

const ICON = 32;
const TILE_TOP = hex("#4d8fd9");
const TILE_BOTTOM = hex("#2a62a8");
const TILE_EDGE = hex("#1f4f8c");
const INK = hex("#ffffff");
const STROKE = 2.2; // stroke width in pixels

// "拼" as centre lines of its strokes, in pixel coordinates of the 32 x 32 tile.
const GLYPH = [
  // 扌
  [
    [4.2, 11],
    [12.2, 10.4],
  ],
  [
    [8.6, 5],
    [8.6, 26],
    [6.8, 24.8],
  ],
  [
    [4.2, 19.8],
    [12.4, 16],
  ],
  // 并
  [
    [17, 5],
    [18.8, 8.4],
  ],
  [
    [26.4, 5],
    [24.4, 8.4],
  ],
  [
    [15, 11.4],
    [27.8, 11.4],
  ],
  [
    [14, 18.4],
    [28.6, 18.4],
  ],
  [
    [19.4, 11.4],
    [19.4, 20.4],
    [18, 24.4],
    [15.2, 27.4],
  ],
  [
    [24.4, 11.4],
    [24.4, 28],
  ],
];

function distToSegment(px, py, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

function inkCoverage(px, py) {
  let d = Infinity;
  for (const stroke of GLYPH) {
    for (let i = 1; i < stroke.length; i++) d = Math.min(d, distToSegment(px, py, stroke[i - 1], stroke[i]));
  }
  return d <= STROKE / 2 ? 1 : 0;
}

function makeIconRgb() {
  const rgb = Buffer.alloc(ICON * ICON * 3);
  const SS = 4; // 4 x 4 samples per pixel for smooth stroke edges
  for (let y = 0; y < ICON; y++) {
    for (let x = 0; x < ICON; x++) {
      let tile = mix(TILE_TOP, TILE_BOTTOM, y / (ICON - 1));
      if (x === 0 || y === 0 || x === ICON - 1 || y === ICON - 1) tile = TILE_EDGE;
      let cover = 0;
      for (let sy = 0; sy < SS; sy++) {
        for (let sx = 0; sx < SS; sx++) cover += inkCoverage(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS);
      }
      const c = mix(tile, INK, cover / (SS * SS));
      c.forEach((v, i) => (rgb[(y * ICON + x) * 3 + i] = v));
    }
  }
  return rgb;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function makeIconPng() {
  const rgb = makeIconRgb();
  const rows = [];
  for (let y = 0; y < ICON; y++) rows.push(Buffer.from([0]), rgb.subarray(y * ICON * 3, (y + 1) * ICON * 3));
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(ICON, 0);
  ihdr.writeUInt32BE(ICON, 4);
  ihdr[8] = 8; // bits per channel
  ihdr[9] = 2; // truecolour, no alpha
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", ihdr),
    pngChunk("IDAT", deflateSync(Buffer.concat(rows), { level: 9 })),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

// ---------------------------------------------------------------- main

mkdirSync(outDir, { recursive: true });
for (const [name, bytes] of [
  ["progress.gif", makeProgressGif()],
  ["icon.png", makeIconPng()],
]) {
  writeFileSync(join(outDir, name), bytes);
  console.log(`${join(outDir, name)}: ${bytes.length} bytes`);
}

// Makes the welcome page's logo from the product's mark, the same vector source
// as the window icon: a 300 x 300 PNG with a palette of 256 colours, entry 0
// the one fully transparent colour (the background). Run once by hand; the
// committed PNG is what ships:
//   node tests/welcome/make_logo.mjs ../context/icons/mark.svg src/assets/logo.png
import { readFile, writeFile } from 'node:fs/promises'
import zlib from 'node:zlib'
import { launch_chromium } from './chromium.mjs'

const size = 300
const colours = 256

async function render(svg_text) {
  const browser = await launch_chromium()
  try {
    const page = await browser.newPage()
    const data_url = 'data:image/svg+xml;base64,' + Buffer.from(svg_text).toString('base64')
    const pixels = await page.evaluate(
      async ([url, size]) => {
        const image = new Image()
        image.src = url
        await image.decode()
        const canvas = document.createElement('canvas')
        canvas.width = size
        canvas.height = size
        const context = canvas.getContext('2d')
        context.drawImage(image, 0, 0, size, size)
        return Array.from(context.getImageData(0, 0, size, size).data)
      },
      [data_url, size],
    )
    return Uint8Array.from(pixels)
  } finally {
    await browser.close()
  }
}

// Median cut over the pixels that are not fully transparent, weighted by count.
function palette_of(rgba, wanted) {
  const counts = new Map()
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i + 3] === 0) continue
    const key = ((rgba[i] << 24) | (rgba[i + 1] << 16) | (rgba[i + 2] << 8) | rgba[i + 3]) >>> 0
    counts.set(key, (counts.get(key) || 0) + 1)
  }
  const entries = [...counts].map(([key, count]) => ({
    c: [key >>> 24, (key >>> 16) & 255, (key >>> 8) & 255, key & 255],
    count,
  }))
  if (entries.length < wanted) {
    throw new Error(`the image has only ${entries.length} opaque colours, ${wanted} wanted`)
  }
  const spread = (box) => {
    let best = { channel: 0, range: -1 }
    for (let ch = 0; ch < 4; ch++) {
      let lo = 255
      let hi = 0
      for (const e of box) {
        lo = Math.min(lo, e.c[ch])
        hi = Math.max(hi, e.c[ch])
      }
      if (hi - lo > best.range) best = { channel: ch, range: hi - lo }
    }
    return best
  }
  let boxes = [entries]
  while (boxes.length < wanted) {
    let pick = -1
    let score = -1
    for (let b = 0; b < boxes.length; b++) {
      if (boxes[b].length < 2) continue
      const weight = boxes[b].reduce((sum, e) => sum + e.count, 0)
      const s = spread(boxes[b]).range * Math.sqrt(weight)
      if (s > score) {
        score = s
        pick = b
      }
    }
    const box = boxes[pick]
    const { channel } = spread(box)
    box.sort((x, y) => x.c[channel] - y.c[channel])
    const total = box.reduce((sum, e) => sum + e.count, 0)
    let acc = 0
    let cut = 1
    for (; cut < box.length - 1; cut++) {
      acc += box[cut - 1].count
      if (acc * 2 >= total) break
    }
    boxes.splice(pick, 1, box.slice(0, cut), box.slice(cut))
  }
  const palette = boxes.map((box) => {
    const sum = [0, 0, 0, 0]
    let n = 0
    for (const e of box) {
      for (let ch = 0; ch < 4; ch++) sum[ch] += e.c[ch] * e.count
      n += e.count
    }
    return sum.map((v) => Math.round(v / n))
  })
  // Every entry but the background keeps some opacity, and no two are alike.
  const seen = new Set()
  for (const c of palette) {
    c[3] = Math.max(1, c[3])
    while (seen.has(c.join())) c[3] = c[3] < 255 ? c[3] + 1 : c[3] - 1
    seen.add(c.join())
  }
  return palette
}

function nearest(palette, r, g, b, a) {
  let best = 0
  let distance = Infinity
  for (let i = 0; i < palette.length; i++) {
    const c = palette[i]
    const d = (c[0] - r) ** 2 + (c[1] - g) ** 2 + (c[2] - b) ** 2 + 2 * (c[3] - a) ** 2
    if (d < distance) {
      distance = d
      best = i
    }
  }
  return best
}

function chunk(type, data) {
  const head = Buffer.alloc(8)
  head.writeUInt32BE(data.length, 0)
  head.write(type, 4, 'latin1')
  const crc = Buffer.alloc(4)
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0)
  return Buffer.concat([head, data, crc])
}

function encode_png(indices, palette) {
  const ihdr = Buffer.alloc(13)
  ihdr.writeUInt32BE(size, 0)
  ihdr.writeUInt32BE(size, 4)
  ihdr[8] = 8 // bit depth
  ihdr[9] = 3 // indexed colour
  ihdr[10] = 0
  ihdr[11] = 0
  ihdr[12] = 0 // not interlaced
  const plte = Buffer.from(palette.flatMap((c) => c.slice(0, 3)))
  const trns = Buffer.from(palette.map((c) => c[3]))
  const raw = Buffer.alloc(size * (size + 1))
  for (let y = 0; y < size; y++) {
    raw[y * (size + 1)] = 0
    indices.copy(raw, y * (size + 1) + 1, y * size, (y + 1) * size)
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('PLTE', plte),
    chunk('tRNS', trns),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ])
}

const [source, target] = process.argv.slice(2)
if (!source || !target) {
  console.error('usage: make_logo.mjs MARK.svg OUT.png')
  process.exit(2)
}
const rgba = await render(await readFile(source, 'utf8'))
const palette = [[0, 0, 0, 0], ...palette_of(rgba, colours - 1)]
const opaque = palette.slice(1)
const indices = Buffer.alloc(size * size)
for (let p = 0; p < size * size; p++) {
  const i = p * 4
  indices[p] = rgba[i + 3] === 0 ? 0 : 1 + nearest(opaque, rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3])
}
await writeFile(target, encode_png(indices, palette))
console.log(`${target}: ${size} x ${size}, ${palette.length} colours`)

#!/usr/bin/env python3
"""Lays out the window's web pages in headless chromium and checks every ruby.

Usage: ruby_browser_test.py <ruby_page>

ruby_page writes the page of a poem and of a paragraph with punctuation and Latin text. The
test copies each page with a small script added before </body> (the page itself has none),
which writes the boxes of every ruby's base and annotation into the document once the fonts
are in; `chromium --headless --dump-dom` prints that document. At a wide and at a narrow
window, each annotation must sit just above its base, centred over it, and no ruby may be
split across lines.

Exits 77 (skipped) when chromium is not installed, except under CI, where that fails.
"""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAGES = {
    "poem": "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n",
    "prose": (
        "他说：“我们明天去 Beijing 吧！”她问：“几点？”\r\n\r\n"
        "第3课一共有25个生字，老师让大家用 Pinyin 和汉字各写一遍（不会的字查字典），"
        "再读给同桌听。Quillet 2.0 把“行”读作 xíng 还是 háng，要看前后的词。"
    ),
}
# The body's width: as the page sets it in a 1000 px window, and narrowed by the test's script
# (headless chromium lays out no window narrower than 500 px), so that lines wrap.
WIDTHS = (None, 200)

PROBE = """<script>
const narrow = location.hash.slice(1);
if (narrow) document.body.style.maxWidth = narrow + 'px';
document.fonts.ready.then(() => {
  const box = (r) => [r.left, r.top, r.right, r.bottom];
  const found = [];
  for (const ruby of document.querySelectorAll('ruby')) {
    const rts = ruby.querySelectorAll('rt');
    const base = document.createRange();
    base.setStart(ruby, 0);
    if (rts.length) base.setEndBefore(rts[0]); else base.setEnd(ruby, ruby.childNodes.length);
    found.push({
      text: base.toString(),
      rts: rts.length,
      rt: rts.length ? box(rts[0].getBoundingClientRect()) : null,
      base: [...base.getClientRects()].filter(r => r.width > 0).map(box),
      ruby: ruby.getClientRects().length,
    });
  }
  const out = document.createElement('pre');
  out.id = 'ruby-boxes';
  out.textContent = JSON.stringify(found);
  document.body.appendChild(out);
});
</script>
"""


def lay_out(chromium, page, width, profile):
    url = "file://" + page + ("#%d" % width if width else "")
    command = [
        chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
        "--user-data-dir=" + profile, "--window-size=1000,900",
        "--virtual-time-budget=5000", "--dump-dom", url,
    ]
    done = subprocess.run(command, capture_output=True, timeout=120)
    dom = done.stdout.decode("utf-8", "replace")
    match = re.search(r'<pre id="ruby-boxes">(.*?)</pre>', dom, re.S)
    if not match:
        raise RuntimeError("chromium gave no layout (exit %d): %s"
                           % (done.returncode, done.stderr.decode("utf-8", "replace")[-2000:]))
    return json.loads(html.unescape(match.group(1)))


def check(rubies):
    """The faults of the rubies laid out, and the number of lines they take."""
    faults = []
    tops = set()
    for i, r in enumerate(rubies):
        where = "ruby %d (%s)" % (i, r["text"])
        if r["rts"] != 1 or not r["base"]:
            faults.append("%s: %d annotations, %d base boxes" % (where, r["rts"], len(r["base"])))
            continue
        base_tops = {round(b[1]) for b in r["base"]}
        if len(base_tops) != 1 or r["ruby"] != 1:
            faults.append("%s is split across lines: %s" % (where, r["base"]))
            continue
        left = min(b[0] for b in r["base"])
        right = max(b[2] for b in r["base"])
        top = r["base"][0][1]
        bottom = r["base"][0][3]
        height = bottom - top
        rt_left, rt_top, rt_right, rt_bottom = r["rt"]
        tops.add(round(top))
        if rt_right - rt_left <= 0 or rt_bottom - rt_top <= 0:
            faults.append("%s: empty annotation box %s" % (where, r["rt"]))
        # The base's box includes the font's space above the glyphs; the annotation may reach
        # into that, but not down to the middle of the base, nor float a line above it.
        if not (rt_top < top and top - 0.5 * height <= rt_bottom <= top + 0.4 * height):
            faults.append("%s: annotation %s is not just above its base %s"
                          % (where, r["rt"], r["base"]))
        if abs((rt_left + rt_right) / 2 - (left + right) / 2) > 1.5:
            faults.append("%s: annotation %s is not centred over its base %s"
                          % (where, r["rt"], r["base"]))
    # Neighbouring annotations on one line do not overlap.
    for i in range(1, len(rubies)):
        a, b = rubies[i - 1], rubies[i]
        if a["rt"] and b["rt"] and abs(a["rt"][1] - b["rt"][1]) < 1 and a["rt"][0] < b["rt"][0]:
            if a["rt"][2] > b["rt"][0] + 0.5:
                faults.append("the annotations of ruby %d and %d overlap: %s %s"
                              % (i - 1, i, a["rt"], b["rt"]))
    return faults, len(tops)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    ruby_page = sys.argv[1]
    chromium = shutil.which("chromium")
    if not chromium:
        if os.environ.get("CI"):
            print("FAIL: chromium is not installed (tools/install-deps.sh installs it)")
            return 1
        print("SKIP: chromium is not installed (tools/install-deps.sh installs it)")
        return 77
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for name, text in PAGES.items():
            source = os.path.join(work, name + ".txt")
            with open(source, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            page = os.path.join(work, name + ".html")
            subprocess.run([ruby_page, source, page], check=True, timeout=120)
            with open(page, encoding="utf-8") as f:
                content = f.read()
            if "<script" in content.lower() or "</body>" not in content:
                print("FAIL %s: the page has a script or no </body>" % name)
                failed = True
                continue
            probed = os.path.join(work, name + "-probed.html")
            with open(probed, "w", encoding="utf-8") as f:
                f.write(content.replace("</body>", PROBE + "</body>", 1))
            hanzi = sum(1 for c in text if "\u4e00" <= c <= "\u9fff")
            for width in WIDTHS:
                rubies = lay_out(chromium, probed, width, os.path.join(work, "profile"))
                faults, lines = check(rubies)
                if len(rubies) != hanzi:
                    faults.append("%d rubies for %d hanzi" % (len(rubies), hanzi))
                # The poem keeps its two lines when there is room; the narrow window wraps.
                if name == "poem" and width == WIDTHS[0] and lines != 2:
                    faults.append("the poem takes %d lines, not 2" % lines)
                if width == WIDTHS[-1] and lines < 4:
                    faults.append("only %d lines: nothing wrapped" % lines)
                status = "FAIL" if faults else "ok"
                print("%s %s, %s: %d rubies on %d lines"
                      % (status, name, "%d px wide" % width if width else "as the page sets it",
                         len(rubies), lines))
                for fault in faults[:20]:
                    print("  " + fault)
                failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

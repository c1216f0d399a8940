"""The checkers a page's users' teams run on it, run by the browser tests on pages they serve:
axe-core (accessibility), injected into the page, and the W3C Nu HTML checker (markup) on the
page's rendered DOM. Both come from tests/tools/package.json, installed by scripts/setup.sh."""

import json
import shutil
import subprocess
from pathlib import Path

TOOLS = Path(__file__).resolve().parent / "tools" / "node_modules"
AXE = TOOLS / "axe-core" / "axe.min.js"
VNU = TOOLS / "vnu-jar" / "build" / "dist" / "vnu.jar"

# What the tests count: axe's findings of these impacts, and the Nu checker's errors.
AXE_IMPACTS = ("critical", "serious")

# Runs axe on the whole document and names, for each node of a finding, the first of the
# given regions (name, CSS selector) that holds it, or "page" for none.
_AXE_RUN = """async (regions) => {
  const result = await axe.run(document, {resultTypes: ['violations']});
  const found = [];
  for (const rule of result.violations) {
    if (!%s.includes(rule.impact)) continue;
    for (const node of rule.nodes) {
      const target = node.target[node.target.length - 1];
      const el = typeof target === 'string' ? document.querySelector(target) : null;
      let region = 'page';
      for (const [name, selector] of regions) {
        const holder = document.querySelector(selector);
        if (holder && el && holder.contains(el)) { region = name; break; }
      }
      found.push({region, rule: rule.id, impact: rule.impact, html: node.html.slice(0, 160)});
    }
  }
  return found;
}""" % json.dumps(list(AXE_IMPACTS))

# The rendered DOM cut into documents: one for each region present (its element alone in a
# minimal page) and one for the rest of the page with the regions taken out.
_SERIALIZE = """(regions) => {
  const wrap = body => '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">'
      + '<title>region</title></head><body>' + body + '</body></html>';
  const docs = {};
  const rest = document.documentElement.cloneNode(true);
  rest.querySelector('#axe-core-checker')?.remove();  // the checker's script, not the page's
  for (const [name, selector] of regions) {
    const el = document.querySelector(selector);
    if (el) docs[name] = wrap(el.outerHTML);
    const copy = rest.querySelector(selector);
    if (copy) copy.remove();
  }
  docs.page = '<!DOCTYPE html>' + rest.outerHTML;
  return docs;
}"""


def installed():
    """Whether axe-core, the Nu checker and a Java runtime to run it are there."""
    return AXE.is_file() and VNU.is_file() and shutil.which("java") is not None


def axe_findings(page, regions):
    """axe's critical and serious findings on the page as it is now, each a dict of region,
    rule, impact and the node's markup."""
    if not page.evaluate("typeof axe !== 'undefined'"):
        # Marked, so that the page's documents leave it out (see _SERIALIZE).
        page.add_script_tag(path=str(AXE)).evaluate("e => { e.id = 'axe-core-checker'; }")
    return page.evaluate(_AXE_RUN, [list(r) for r in regions])


def rendered_documents(page, regions):
    """The page's rendered DOM as documents by region name (see _SERIALIZE)."""
    return page.evaluate(_SERIALIZE, [list(r) for r in regions])


def nu_errors(documents, folder):
    """The Nu checker's errors on documents ({name: html}), by name: one run for all of them.
    folder receives the files it checks."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, html in documents.items():
        (folder / f"{name}.html").write_text(html, encoding="utf-8")
    run = subprocess.run(
        ["java", "-jar", str(VNU), "--format", "json", "--stdout", "--exit-zero-always",
         *(str(folder / f"{n}.html") for n in documents)],
        capture_output=True, text=True, timeout=300, check=True)
    errors = {name: [] for name in documents}
    for message in json.loads(run.stdout)["messages"]:
        if message.get("type") == "error":
            # A message names its document by URL (file:/folder/name.html).
            name = message.get("url", "").rsplit("/", 1)[-1].removesuffix(".html")
            errors.setdefault(name, []).append(message["message"])
    return errors


def axe_contrast(page, selector):
    """The nodes selector matches (and theirs) whose text axe finds below its contrast ratio, or cannot
    decide on (a colour it cannot work out, such as one under an opacity), with the ratio."""
    if not page.evaluate("typeof axe !== 'undefined'"):
        page.add_script_tag(path=str(AXE)).evaluate("e => { e.id = 'axe-core-checker'; }")
    return page.evaluate(
        """async (selector) => {
          const result = await axe.run(selector, {runOnly: ['color-contrast'],
                                                  resultTypes: ['violations', 'incomplete']});
          return [...result.violations, ...result.incomplete].flatMap(rule => rule.nodes.map(
              node => [node.html.slice(0, 120),
                       node.any.map(check => check.data && check.data.contrastRatio)]));
        }""", selector)

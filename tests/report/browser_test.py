#!/usr/bin/env python3
"""Opens gomodel-report's page of each module in headless Chromium.

For every module directory given: runs gomodel and gomodel-report, loads the
page with a #find= fragment (the shareable finder link), and checks from the
DOM that the graph has one node per package of the module, that the hotspot
table is filled and that the finder answered the query; then takes a
screenshot. Exits 77 (skipped) when Chromium is absent, except under CI.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
from pathlib import Path


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_run(chromium, profile, args, url):
    command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--user-data-dir=" + profile, "--hide-scrollbars"] + args + [url]
    result = subprocess.run(command, capture_output=True, text=True, timeout=180)
    if result.returncode != 0:
        raise AssertionError("chromium failed (%d): %s" % (result.returncode, result.stderr[-2000:]))
    return result.stdout


def check_module(module, args, chromium, profile):
    name = Path(module).name
    model = subprocess.run([args.gomodel, module], capture_output=True, text=True, check=True).stdout
    assert model.startswith("OK\n"), "gomodel failed on %s: %s" % (module, model[:300])
    page = Path(args.work) / (name + ".html")
    subprocess.run([args.report, "-o", str(page)], input=model, text=True, check=True)
    table = json.loads(subprocess.run([args.report, "--metrics", "json"], input=model, text=True,
                                      capture_output=True, check=True).stdout)
    packages = len(table["packages"])

    # Ask the finder for the most complex function of the module.
    html = page.read_text()
    link = re.search(r'class="find-link" href="#find=([^"]+)"', html)
    assert link, "no hotspot in the page of %s" % name
    query = link.group(1).replace("&#39;", "'").replace("&quot;", '"').replace("&amp;", "&")
    url = page.resolve().as_uri() + "#find=" + urllib.parse.quote(query)
    dom = chromium_run(chromium, profile, ["--virtual-time-budget=10000", "--dump-dom"], url)

    nodes = re.findall(r'<g id="n\d+" class="node pkg[" ]', dom)
    assert len(nodes) == packages, "%s: %d package nodes in the graph, %d packages" % (name, len(nodes), packages)
    hotspots = re.search(r'<table id="hotspot-table".*?<tbody>(.*?)</tbody>', dom, re.S)
    assert hotspots and hotspots.group(1).count("<tr>") > 0, "%s: the hotspot table is empty" % name
    results = re.search(r'<div id="find-results">(.*?)</div>\s*<p class="note">', dom, re.S)
    assert results, "%s: no finder results box" % name
    first = re.search(r'<details class="result" data-element="\d+" open="">.*?<b class="name">(.*?)</b>',
                      results.group(1), re.S)
    assert first, "%s: the finder did not answer %r" % (name, query)
    shown = first.group(1).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">")
    assert shown == query, "%s: the finder shows %r first for %r" % (name, shown, query)
    assert "Depends on (" in results.group(1) and "Used by (" in results.group(1), \
        "%s: the first result lists no dependencies" % name

    shot = Path(args.work) / (name + ".png")
    chromium_run(chromium, profile, ["--virtual-time-budget=5000", "--window-size=1400,1400",
                                     "--screenshot=" + str(shot)], page.resolve().as_uri())
    assert shot.exists() and shot.stat().st_size > 10000, "%s: no screenshot" % name
    print("%s: %d package nodes, hotspots filled, finder found %r, screenshot %s" % (name, packages, query, shot))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gomodel", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("modules", nargs="+")
    args = parser.parse_args()

    chromium = find_chromium()
    if chromium is None:
        if os.environ.get("CI"):
            print("Chromium is not installed, and CI must run the browser test (scripts/install-deps installs it)")
            return 1
        print("SKIPPED: Chromium is not installed (scripts/install-deps installs it)")
        return 77
    os.makedirs(args.work, exist_ok=True)
    with tempfile.TemporaryDirectory() as profile:
        for module in args.modules:
            check_module(module, args, chromium, profile)
    return 0


if __name__ == "__main__":
    sys.exit(main())

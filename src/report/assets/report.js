// gomodel-report page script: sortable tables, the graph's zoom, tooltips and
// package details, and the element finder. Reads the JSON in #report-data
// (its form is described in src/report/page_data.h). No libraries.
(function () {
  "use strict";
  const data = JSON.parse(document.getElementById("report-data").textContent);
  const $ = (id) => document.getElementById(id);
  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  const KIND_WORDS = ["struct", "interface", "func", "func", "var", "const", "type", "embedded"];

  // ---- sortable tables -------------------------------------------------
  function sortBy(table, column, th) {
    const body = table.tBodies[0];
    const text = th.dataset.type === "text";
    // First click: names A to Z, figures largest first; then each click reverses.
    const up = th.dataset.dir ? th.dataset.dir === "desc" : text;
    for (const other of table.tHead.rows[0].cells) delete other.dataset.dir;
    th.dataset.dir = up ? "asc" : "desc";
    const rows = Array.from(body.rows).map((row) => {
      const v = row.cells[column].dataset.v;
      return { row, v: text ? (v || "") : v === "" || v === undefined ? NaN : Number(v) };
    });
    rows.sort((a, b) => {
      if (text) return up ? a.v.localeCompare(b.v) : b.v.localeCompare(a.v);
      if (isNaN(a.v) || isNaN(b.v)) return isNaN(a.v) - isNaN(b.v); // undefined last
      return up ? a.v - b.v : b.v - a.v;
    });
    for (const r of rows) body.appendChild(r.row);
  }
  for (const table of document.querySelectorAll("table.sortable")) {
    Array.from(table.tHead.rows[0].cells).forEach((th, i) => {
      th.addEventListener("click", () => sortBy(table, i, th));
    });
  }

  // ---- graph -----------------------------------------------------------
  const view = $("graph-view");
  const svg = view && view.querySelector("svg");
  const packageLabel = (p) => data.packages[p][0];
  const nodeLabel = (n) => (data.nodes[n][0] === 0 ? packageLabel(data.nodes[n][1]) : data.modules[data.nodes[n][1]]);
  const edgesOf = data.nodes.map(() => ({ out: [], in: [] }));
  data.edges.forEach((e, i) => {
    edgesOf[e[0]].out.push(i);
    edgesOf[e[1]].in.push(i);
  });
  let zoom = 1;
  const baseWidth = svg ? parseFloat(svg.getAttribute("width")) : 0;
  const baseHeight = svg ? parseFloat(svg.getAttribute("height")) : 0;
  function setZoom(z) {
    zoom = Math.max(0.05, Math.min(z, 8));
    svg.setAttribute("width", (baseWidth * zoom).toFixed(1) + "pt");
    svg.setAttribute("height", (baseHeight * zoom).toFixed(1) + "pt");
  }
  function fit() {
    const width = view.clientWidth - 16;
    setZoom(Math.min(1.6, (width * 0.75) / baseWidth));
  }
  if (svg) {
    fit();
    $("zoom-in").onclick = () => setZoom(zoom * 1.25);
    $("zoom-out").onclick = () => setZoom(zoom / 1.25);
    $("zoom-fit").onclick = fit;
    const modules = $("show-modules");
    if (modules) modules.onchange = () => view.classList.toggle("hide-modules", !modules.checked);
    const implied = $("show-implied");
    if (implied) implied.onchange = () => view.classList.toggle("show-implied", implied.checked);
  }

  const tip = $("tip");
  function showTip(text, event) {
    tip.textContent = text;
    tip.hidden = false;
    tip.style.left = Math.min(event.clientX + 14, window.innerWidth - tip.offsetWidth - 8) + "px";
    tip.style.top = event.clientY + 16 + "px";
  }
  const plural = (n, word) => n.toLocaleString("en") + " " + word + (n === 1 ? "" : "s");
  function edgeText(i) {
    const e = data.edges[i];
    let text = nodeLabel(e[0]) + " \u2192 " + nodeLabel(e[1]) + ": " + plural(e[2], "dependency").replace("dependencys", "dependencies");
    if (e[3]) text += " (on a cycle)";
    if (e[4]) text += " (implied by a longer path)";
    return text;
  }
  function nodeText(n) {
    const [kind, index] = data.nodes[n];
    const path = kind === 0 ? data.packages[index][1] : data.modules[index];
    return path + " \u2014 uses " + edgesOf[n].out.length + ", used by " + edgesOf[n].in.length +
      (data.nodes[n][2] >= 0 ? " (on a cycle)" : "");
  }
  if (svg) {
    svg.addEventListener("mousemove", (event) => {
      const g = event.target.closest("g.node, g.edge");
      if (!g) return (tip.hidden = true);
      const i = Number(g.id.slice(1));
      showTip(g.id[0] === "n" ? nodeText(i) : edgeText(i), event);
    });
    svg.addEventListener("mouseleave", () => (tip.hidden = true));
    svg.addEventListener("click", (event) => {
      const g = event.target.closest("g.node");
      if (g) selectNode(Number(g.id.slice(1)), true);
    });
  }

  function selectNode(n, updateHash) {
    if (!svg) return;
    for (const g of svg.querySelectorAll(".sel, .hl")) g.classList.remove("sel", "hl");
    const node = $("n" + n);
    if (!node) return;
    node.classList.add("sel");
    for (const i of edgesOf[n].out.concat(edgesOf[n].in)) {
      const e = $("e" + i);
      if (e) e.classList.add("hl");
    }
    view.classList.add("selecting");
    showDetails(n);
    if (updateHash) history.replaceState(null, "", "#pkg=" + encodeURIComponent(nodeLabel(n)));
  }

  function neighbourList(title, edges, end) {
    const box = el("div");
    box.appendChild(el("h4", null, title + " (" + edges.length + ")"));
    const list = el("ul", "neighbours");
    const sorted = edges.slice().sort((a, b) => data.edges[b][2] - data.edges[a][2]);
    for (const i of sorted.slice(0, 60)) {
      const li = el("li");
      const a = el("a", null, nodeLabel(data.edges[i][end]));
      a.href = "#";
      a.onclick = (event) => {
        event.preventDefault();
        selectNode(data.edges[i][end], true);
      };
      li.appendChild(a);
      li.appendChild(el("span", "weight", String(data.edges[i][2])));
      if (data.edges[i][3]) li.classList.add("cycle");
      list.appendChild(li);
    }
    if (sorted.length > 60) list.appendChild(el("li", "muted", "and " + (sorted.length - 60) + " more"));
    box.appendChild(list);
    return box;
  }

  function showDetails(n) {
    const aside = $("details");
    aside.textContent = "";
    const [kind, index, cycle] = data.nodes[n];
    aside.appendChild(el("h3", null, nodeLabel(n)));
    aside.appendChild(el("p", "muted", kind === 0 ? data.packages[index][1] : "imported module"));
    if (cycle >= 0) aside.appendChild(el("p", "warn", "On a cycle: these dependencies lead back here."));
    const row = kind === 0 && document.querySelector('#package-table tr[data-p="' + index + '"]');
    if (row) {
      const heads = document.querySelectorAll("#package-table thead th");
      const dl = el("dl", "figures");
      for (let c = 1; c < row.cells.length; c++) {
        dl.appendChild(el("dt", null, heads[c].textContent));
        dl.appendChild(el("dd", null, row.cells[c].textContent));
      }
      aside.appendChild(dl);
    }
    if (kind === 1) {
      const names = data.packages.filter((p) => p[2] === index).map((p) => p[1]);
      aside.appendChild(el("p", null, plural(names.length, "package") + " referred to: " + names.slice(0, 30).join(", ") + (names.length > 30 ? ", …" : "")));
    }
    aside.appendChild(neighbourList("Depends on", edgesOf[n].out, 1));
    aside.appendChild(neighbourList("Used by", edgesOf[n].in, 0));
  }

  // ---- element finder ----------------------------------------------------
  const E = data.elements, D = data.deps;
  const count = E.length / 4;
  let lower = null, outStart = null, outList = null, inStart = null, inList = null;
  function prepare() {
    if (lower) return;
    lower = new Array(count);
    for (let i = 0; i < count; i++) lower[i] = E[4 * i].toLowerCase();
    const pairs = D.length / 3;
    outStart = new Uint32Array(count + 1);
    inStart = new Uint32Array(count + 1);
    for (let k = 0; k < pairs; k++) {
      outStart[D[3 * k] + 1]++;
      inStart[D[3 * k + 1] + 1]++;
    }
    for (let i = 0; i < count; i++) {
      outStart[i + 1] += outStart[i];
      inStart[i + 1] += inStart[i];
    }
    outList = new Uint32Array(pairs);
    inList = new Uint32Array(pairs);
    const outFill = outStart.slice(0, count), inFill = inStart.slice(0, count);
    for (let k = 0; k < pairs; k++) {
      outList[outFill[D[3 * k]]++] = k;
      inList[inFill[D[3 * k + 1]]++] = k;
    }
  }
  const fileOf = (i) => E[4 * i + 2];
  const packageOf = (i) => data.files[2 * fileOf(i) + 1];
  const isOwn = (i) => data.packages[packageOf(i)][2] === 0;
  function where(i) {
    return packageLabel(packageOf(i)) + " \u00b7 " + data.files[2 * fileOf(i)] + ":" + E[4 * i + 3];
  }
  function kindBits(bits) {
    return data.depKinds.filter((_, k) => bits & (1 << k)).join(" ");
  }

  function search(query, preferred) {
    prepare();
    const q = query.trim().toLowerCase();
    const found = [];
    if (q) {
      for (let i = 0; i < count; i++) {
        const name = lower[i];
        const at = name.indexOf(q);
        if (at < 0) continue;
        const dot = name.lastIndexOf(".") + 1;
        let rank = name === q ? 0 : name.slice(dot) === q ? 1 : at === 0 || at === dot ? 2 : 3;
        if (i === preferred) rank = -1;
        found.push([rank, isOwn(i) ? 0 : 1, name.length, i]);
      }
    }
    found.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2] || a[3] - b[3]);
    return found.map((f) => f[3]);
  }

  function depList(title, start, list, end, i) {
    const box = el("div", "deps");
    const from = start[i], to = start[i + 1];
    box.appendChild(el("h4", null, title + " (" + (to - from) + ")"));
    const ul = el("ul");
    for (let k = from; k < Math.min(to, from + 200); k++) {
      const pair = list[k], other = D[3 * pair + end];
      const li = el("li");
      li.appendChild(el("span", "bits", kindBits(D[3 * pair + 2])));
      const a = el("a", null, E[4 * other]);
      a.href = "#find=" + encodeURIComponent(E[4 * other]);
      a.onclick = (event) => {
        event.preventDefault();
        find(E[4 * other], other);
      };
      li.appendChild(a);
      li.appendChild(el("span", "where", KIND_WORDS[E[4 * other + 1]] + " \u00b7 " + where(other)));
      ul.appendChild(li);
    }
    if (to - from > 200) ul.appendChild(el("li", "muted", "and " + (to - from - 200) + " more"));
    box.appendChild(ul);
    return box;
  }

  function renderResult(i, open) {
    const details = el("details", "result");
    details.dataset.element = i;
    const summary = el("summary");
    summary.appendChild(el("span", "kind k" + E[4 * i + 1], KIND_WORDS[E[4 * i + 1]]));
    summary.appendChild(el("b", "name", E[4 * i]));
    summary.appendChild(el("span", "where", where(i)));
    details.appendChild(summary);
    const fill = () => {
      if (details.childElementCount > 1) return;
      details.appendChild(depList("Depends on", outStart, outList, 1, i));
      details.appendChild(depList("Used by", inStart, inList, 0, i));
    };
    details.addEventListener("toggle", () => details.open && fill());
    if (open) {
      details.open = true;
      fill();
    }
    return details;
  }

  const LIMIT = 50;
  function find(query, preferred) {
    const input = $("find");
    input.value = query;
    const results = $("find-results");
    results.textContent = "";
    const found = search(query, preferred);
    $("find-count").textContent = query.trim() ? plural(found.length, "match").replace("matchs", "matches") : "";
    found.slice(0, LIMIT).forEach((i, k) => results.appendChild(renderResult(i, k === 0)));
    if (found.length > LIMIT) results.appendChild(el("p", "muted", "Showing the first " + LIMIT + "; type more to narrow."));
    history.replaceState(null, "", query ? "#find=" + encodeURIComponent(query) : location.pathname);
  }
  let timer = 0;
  $("find").addEventListener("input", (event) => {
    clearTimeout(timer);
    timer = setTimeout(() => find(event.target.value), 120);
  });

  // ---- links and the address fragment -----------------------------------
  document.addEventListener("click", (event) => {
    const a = event.target.closest("a.find-link, a.pkg-link");
    if (!a) return;
    event.preventDefault();
    route(a.getAttribute("href"));
  });
  function route(hash) {
    const m = /^#(find|pkg)=(.*)$/.exec(hash || "");
    if (!m) return;
    const value = decodeURIComponent(m[2].replace(/\+/g, " "));
    if (m[1] === "find") {
      find(value);
      $("finder").scrollIntoView();
    } else {
      const n = data.nodes.findIndex((_, i) => nodeLabel(i) === value);
      if (n >= 0) {
        selectNode(n, true);
        $("graph").scrollIntoView();
      }
    }
  }
  window.addEventListener("hashchange", () => route(location.hash));
  route(location.hash);
  document.body.classList.add("ready");
})();
